#include "platform/cmdialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/msgbox.h"

namespace vk
{

namespace
{
CommonDialog::Answer g_answer;
} // namespace

void germanQtTexts()
{
    static bool done = false;
    if (done || !QCoreApplication::instance())
        return;
    done = true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

namespace
{
// Qt's font dialog finds the style by its name ("Normal", "Bold Italic") and falls back to the list's
// first entry: DejaVu Serif's upright style is "Book", so it showed "Condensed Italic", and a change of
// the size alone took that. The style named here is the family's own with the same weight and slant,
// the plain width before a condensed one.
QString installedStyleFor(const QFont &font)
{
    const QString family = font.family();
    QString best;
    int bestDistance = 0;
    for (const QString &style : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, style) != font.italic())
            continue;
        const int distance = qAbs(QFontDatabase::weight(family, style) - int(font.weight()));
        if (best.isEmpty() || distance < bestDistance ||
            (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

void paintSwatch(QPushButton *button, const QColor &colour)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; min-width: 60px; }").arg(colour.name()));
}
} // namespace

QColor colorFromBgr(quint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

quint32 bgrFromColor(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

void CommonDialog::setAnswerForTesting(Answer answer)
{
    g_answer = std::move(answer);
}

QStringList CommonDialog::qtNameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses, so a description may carry its own.
        out << parts.at(i).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

QString CommonDialog::withDefaultExt(const QString &name, const QString &ext)
{
    if (name.isEmpty() || ext.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    if (name.endsWith(QLatin1Char('.')))
        return name + ext;
    return name + QLatin1Char('.') + ext;
}

bool CommonDialog::finish(bool ok)
{
    m_cancelled = !ok;
    return ok || !CancelError;
}

bool CommonDialog::ShowOpen()
{
    return showFile(Kind::Open);
}

bool CommonDialog::ShowSave(const WrittenAs &writtenAs)
{
    return showFile(Kind::Save, writtenAs);
}

bool CommonDialog::mayReplace(const QString &fileName, int filterIndex, const WrittenAs &writtenAs,
                              QWidget *parent) const
{
    if (QFileInfo(fileName).isDir())
        return true; // the dialog opens the folder
    const QString target = writtenAs ? writtenAs(fileName, filterIndex) : fileName;
    const QFileInfo info(target);
    if (target.isEmpty() || !info.exists() || info.isDir())
        return true;
    return MsgBoxYesNo(parent,
                       QStringLiteral("%1 ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?")
                           .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                       QMessageBox::Warning,
                       DialogTitle.isEmpty() ? QStringLiteral("Speichern unter") : DialogTitle);
}

bool CommonDialog::showFile(Kind kind, const WrittenAs &writtenAs)
{
    const bool askBeforeReplacing = kind == Kind::Save && (Flags & cdlOFNOverwritePrompt);
    bool ok = false;
    if (g_answer) {
        // After a No to the question the user is still in the dialog and answers it again.
        do
            ok = g_answer(kind, *this);
        while (ok && askBeforeReplacing &&
               !mayReplace(withDefaultExt(FileName, DefaultExt), FilterIndex, writtenAs, m_parent));
    } else {
        ok = runFileDialog(kind, askBeforeReplacing ? writtenAs : WrittenAs(), askBeforeReplacing);
    }
    if (!ok)
        return finish(false);
    m_cancelled = false;
    // Only a save completes a name; an open dialog returns the name the user picked.
    if (kind == Kind::Save)
        FileName = withDefaultExt(FileName, DefaultExt);
    const QFileInfo info(FileName);
    FileTitle = info.fileName();
    // The real dialog enforces these while the user chooses; a name that breaks them is a failure.
    if ((Flags & cdlOFNPathMustExist) && !info.absoluteDir().exists())
        return false;
    if (kind == Kind::Open && (Flags & cdlOFNFileMustExist) && !info.isFile())
        return false;
    return true;
}

namespace
{
// Qt's file dialog with a last check of the chosen name before it closes.
class FileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    std::function<bool()> mayAccept;

    void accept() override
    {
        if (mayAccept && !mayAccept())
            return;
        QFileDialog::accept();
    }
};

// Wide enough for the name, size, type and date columns of the detail view, as far as the screen
// allows; the name column takes what the others leave.
void sizeForColumns(QFileDialog &dlg)
{
    if (auto *view = dlg.findChild<QTreeView *>()) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const QFontMetrics metrics(dlg.font());
    const QSize wanted(metrics.horizontalAdvance(QLatin1Char('x')) * 130, metrics.height() * 30);
    const QScreen *screen = dlg.screen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : wanted;
    dlg.resize(qMin(qMax(wanted.width(), dlg.sizeHint().width()), room.width()),
               qMin(qMax(wanted.height(), dlg.sizeHint().height()), room.height()));
}
} // namespace

bool CommonDialog::runFileDialog(Kind kind, const WrittenAs &writtenAs, bool askBeforeReplacing)
{
    germanQtTexts();
    FileDialog dlg(m_parent);
    // Qt's own dialog everywhere: the question before replacing a file must be about the file the
    // program writes, which a desktop's dialog cannot know.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setWindowTitle(!DialogTitle.isEmpty() ? DialogTitle
                       : kind == Kind::Save   ? QStringLiteral("Speichern unter")
                                              : QStringLiteral("Öffnen"));
    dlg.setAcceptMode(kind == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(kind == Kind::Open && (Flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                                        : QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (kind == Kind::Save && !DefaultExt.isEmpty())
        dlg.setDefaultSuffix(DefaultExt);
    const QStringList filters = qtNameFilters(Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int index = qBound(1, FilterIndex, int(filters.size()));
        dlg.selectNameFilter(filters.at(index - 1));
    }
    const QFileInfo preset(FileName);
    if (!FileName.isEmpty() && FileName.contains(QLatin1Char('/')))
        dlg.setDirectory(preset.absolutePath());
    else if (!InitDir.isEmpty())
        dlg.setDirectory(InitDir);
    if (!FileName.isEmpty())
        dlg.selectFile(preset.fileName());
    if (askBeforeReplacing)
        dlg.mayAccept = [this, &dlg, &writtenAs, &filters] {
            const QStringList chosen = dlg.selectedFiles();
            const int index =
                filters.isEmpty() ? FilterIndex : int(filters.indexOf(dlg.selectedNameFilter())) + 1;
            return chosen.isEmpty() || mayReplace(chosen.constFirst(), index, writtenAs, &dlg);
        };
    sizeForColumns(dlg);
    const int result = dlg.exec();
    activateOwner();
    if (result != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    FileName = dlg.selectedFiles().constFirst();
    if (!filters.isEmpty())
        FilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

void CommonDialog::activateOwner() const
{
    // A dialog that closes right behind its own question ("Ja" before replacing a file) closes
    // before the window manager has handed the activation back to it from the question: the window
    // manager then activates the dialog after it is gone, and no window of the program is active.
    // The owner asks for the activation itself, after the dialog is gone.
    QWidget *owner = m_parent ? m_parent->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    owner->activateWindow();
    // The window manager may still be busy with the dialog's windows: ask once more when it is done.
    QTimer::singleShot(100, owner, [owner] {
        if (!QApplication::activeWindow() && owner->isVisible())
            owner->activateWindow();
    });
}

bool CommonDialog::ShowFont()
{
    const bool ok = g_answer ? g_answer(Kind::Font, *this) : runFontDialog();
    if (ok && (Flags & cdlCFLimitSize) && Max > 0)
        FontSize = qBound(double(Min), FontSize, double(Max));
    return finish(ok);
}

bool CommonDialog::runFontDialog()
{
    // Qt's font dialog, with a colour choice next to its effects, as one dialog.
    germanQtTexts();
    QDialog dlg(m_parent);
    // DialogTitle belongs to the file dialogs; the font and colour dialogs keep their own titles.
    dlg.setWindowTitle(QStringLiteral("Schriftart"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *fonts = new QFontDialog(&dlg);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons);
    QFont font(FontName);
    if (FontSize > 0)
        font.setPointSizeF(FontSize);
    font.setBold(FontBold);
    font.setItalic(FontItalic);
    font.setStrikeOut(FontStrikethru);
    font.setUnderline(FontUnderline);
    // The lists hold installed families only: a name the system stands another font in for ("Times New
    // Roman" drawn in Nimbus Roman) is shown as the family really drawn, not as the list's first entry.
    if (!QFontDatabase::families().contains(FontName, Qt::CaseInsensitive))
        font.setFamily(QFontInfo(font).family());
    font.setStyleName(installedStyleFor(font));
    fonts->setCurrentFont(font);
    // The list offers installed families and whole sizes only: OK on an untouched choice keeps the
    // values as they were (a font that is not installed, a fractional size).
    bool touched = false;
    QObject::connect(fonts, &QFontDialog::currentFontChanged, &dlg, [&touched] { touched = true; });
    layout->addWidget(fonts);

    QColor colour = colorFromBgr(Color);
    const bool effects = Flags & cdlCFEffects;
    if (effects) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("&Farbe:"), &dlg));
        auto *pick = new QPushButton(&dlg);
        paintSwatch(pick, colour);
        QObject::connect(pick, &QPushButton::clicked, &dlg, [&dlg, pick, &colour] {
            const QColor c = QColorDialog::getColor(colour, &dlg, QStringLiteral("Farbe"));
            if (c.isValid()) {
                colour = c;
                paintSwatch(pick, c);
            }
        });
        qobject_cast<QLabel *>(row->itemAt(0)->widget())->setBuddy(pick);
        row->addWidget(pick);
        row->addStretch();
        layout->addLayout(row);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    // Esc in the font lists closes Qt's dialog inside ours: that is the Cancel of the whole dialog,
    // not an empty window with only the colour and the buttons left.
    QObject::connect(fonts, &QDialog::rejected, &dlg, &QDialog::reject);
    QObject::connect(fonts, &QDialog::accepted, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (effects)
        Color = bgrFromColor(colour);
    if (!touched)
        return true;
    const QFont chosen = fonts->currentFont();
    FontName = chosen.family();
    if (qRound(chosen.pointSizeF()) != qRound(FontSize))
        FontSize = chosen.pointSizeF();
    FontBold = chosen.bold();
    FontItalic = chosen.italic();
    if (effects) {
        FontStrikethru = chosen.strikeOut();
        FontUnderline = chosen.underline();
    }
    return true;
}

bool CommonDialog::ShowColor()
{
    return finish(g_answer ? g_answer(Kind::Color, *this) : runColorDialog());
}

bool CommonDialog::runColorDialog()
{
    germanQtTexts();
    QColorDialog dlg(m_parent);
    dlg.setWindowTitle(QStringLiteral("Farbe"));
    if (Flags & cdlCCRGBInit)
        dlg.setCurrentColor(colorFromBgr(Color));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    Color = bgrFromColor(dlg.selectedColor());
    return true;
}

} // namespace vk
