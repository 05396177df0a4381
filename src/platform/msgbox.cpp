#include "platform/msgbox.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>

namespace vk
{

namespace
{
std::function<void(const MsgBoxCall &)> g_recorder;
std::function<bool(const MsgBoxCall &)> g_answer;
// Allows a line to break between two characters of a long name without showing anything.
constexpr QChar kBreak(0x200B);

QString captionOr(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Vorkano") : title;
}

// The widest a message box makes itself on a screen of this width (Qt's rule): a wider text is cut
// off at its right edge.
int widestBox(int screenWidth)
{
    return screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
}
// The label holds invisible breaks in a long name; text selected in it and copied (context menu, Ctrl+C)
// lands on the clipboard without them, so a copied path is the path.
void copyWithoutBreaks(QLabel *label)
{
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, label,
                     [label](QClipboard::Mode mode) {
                         if (!label->hasSelectedText())
                             return;
                         QClipboard *clipboard = QGuiApplication::clipboard();
                         const QString copied = clipboard->text(mode);
                         if (copied.contains(kBreak))
                             clipboard->setText(QString(copied).remove(kBreak), mode);
                     });
}
} // namespace

QString breakLongRuns(const QString &text, int room, const std::function<int(QStringView)> &width)
{
    const auto endsRun = [](QChar c) { return c.isSpace() || c == u'/'; };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (endsRun(text.at(i))) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !endsRun(text.at(end)))
            ++end;
        const QStringView run = QStringView(text).sliced(i, end - i);
        if (width(run) <= room) {
            out += run;
        } else {
            // Between characters as the reader sees them: never inside a surrogate pair or before
            // a combining mark.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run);
            qsizetype from = 0;
            for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
                if (from > 0)
                    out += kBreak;
                out += run.sliced(from, to - from);
                from = to;
            }
        }
        i = end;
    }
    return out;
}

void keepLinesWhole(QMessageBox *box)
{
    // Qt wraps a message at half the screen's width at most, which breaks the program's messages,
    // written line by line, in the middle of their lines. The text gets the width of its longest
    // line, as far as the screen allows.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString &line : box->text().split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
        longest = qMax(longest, metrics.horizontalAdvance(line));
    const QScreen *screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 800;
    // Beside the text: the box's margins, the icon and the gap between them.
    int beside = 0;
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const QMargins margins = grid->contentsMargins();
        const int gap = grid->horizontalSpacing() >= 0
                            ? grid->horizontalSpacing()
                            : box->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, box);
        beside = margins.left() + margins.right() + gap;
    }
    if (auto *icon = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label")))
        beside += icon->sizeHint().width();
    // A longer line wraps inside the box instead.
    const int room = qMin(screenWidth * 3 / 4, widestBox(screenWidth)) - beside - metrics.averageCharWidth();
    const int width = qMax(0, qMin(longest + metrics.averageCharWidth(), room));
    label->setMinimumWidth(width);
    // A name without blanks longer than the box would be cut off at its edge: it wraps anywhere.
    if (longest > width) {
        const QString broken =
            breakLongRuns(box->text(), width - metrics.averageCharWidth(),
                          [&metrics](QStringView run) { return metrics.horizontalAdvance(run.toString()); });
        if (broken != box->text()) {
            label->setText(broken);
            copyWithoutBreaks(label);
        }
    }
}

void MsgBox(QWidget *parent, const QString &text, QMessageBox::Icon icon, const QString &title)
{
    const QString caption = captionOr(title);
    if (g_recorder) {
        g_recorder({text, icon, caption});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    keepLinesWhole(&box);
    box.exec();
}

bool MsgBoxYesNo(QWidget *parent, const QString &text, QMessageBox::Icon icon, const QString &title)
{
    const MsgBoxCall call{text, icon, captionOr(title)};
    if (g_answer)
        return g_answer(call);
    if (g_recorder) {
        g_recorder(call);
        return true;
    }
    QMessageBox box(icon, call.title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    keepLinesWhole(&box);
    return box.exec() == QMessageBox::Yes;
}

void setMsgBoxRecorderForTesting(std::function<void(const MsgBoxCall &)> recorder)
{
    g_recorder = std::move(recorder);
}

void setMsgBoxAnswerForTesting(std::function<bool(const MsgBoxCall &)> answer)
{
    g_answer = std::move(answer);
}

} // namespace vk
