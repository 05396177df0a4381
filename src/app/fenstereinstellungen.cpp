#include "app/fenstereinstellungen.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

#include "app/frmlesen.h"
#include "app/schriftart.h"
#include "platform/cmdialog.h"
#include "platform/controlcolors.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/optionen.h"
#include "reading/sprachen.h"

namespace vk
{

namespace
{
const QString kKeptTextName = QStringLiteral("UserZET.bin");

QString option(const char *key, const QString &defaultValue)
{
    return GetSetting(kOptions, QString::fromLatin1(key), defaultValue);
}

// A kept text that cannot be read is moved aside, so the exit does not write over what may still be
// rescued, and the user is told.
void keptTextUnreadable(frmLesen *w, const QString &path)
{
    const QString aside = path + QStringLiteral(".defekt");
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    QString text = QStringLiteral("Der gespeicherte Text \"%1\" ist nicht lesbar und wurde nicht geladen. "
                                  "Das Textfeld beginnt leer.")
                       .arg(QDir::toNativeSeparators(path));
    if (moved)
        text +=
            QStringLiteral("\r\nDie Datei wurde als \"%1\" aufbewahrt.").arg(QDir::toNativeSeparators(aside));
    MsgBox(w, text, QMessageBox::Warning);
}
} // namespace

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString keptTextFolder()
{
    const QString env = qEnvironmentVariable("VORKANO_DATA_DIR");
    if (!env.isEmpty())
        return env;
    const QFileInfo program(programFolder());
    if (program.isDir() && program.isWritable())
        return programFolder();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString keptTextPath()
{
    return keptTextFolder() + QLatin1Char('/') + kKeptTextName;
}

namespace
{
// An earlier run stored some of what the steps after the kept text apply (the exit writes all of it,
// the colours window and the font dialog their part).
bool lookStored()
{
    for (int key = 1; key <= 15; ++key)
        if (HasSetting(kOptions, QString::number(key)))
            return true;
    return false;
}

// The kept text as the start loaded it into the field: the restore a second later loads it again only
// when the file or the field has changed since, so a long kept text is not parsed twice.
struct KeptTextLoad {
    QPointer<RichTextBox> field;
    QString path;
    qint64 size = -1;
    QDateTime modified;
    int revision = -1;
};
KeptTextLoad g_keptTextLoad;

void rememberKeptTextLoad(RichTextBox *field, const QString &path)
{
    const QFileInfo info(path);
    g_keptTextLoad = {field, path, info.size(), info.lastModified(), field->document()->revision()};
}

bool keptTextStillLoaded(RichTextBox *field, const QString &path)
{
    const KeptTextLoad &k = g_keptTextLoad;
    if (!k.field || k.field != field || k.path != path || k.revision != field->document()->revision())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.size() == k.size && info.lastModified() == k.modified;
}
} // namespace

std::optional<bool> settingBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int n = t.toInt(&ok); // a number converts as well: 0 is false
    if (ok)
        return n != 0;
    return std::nullopt;
}

std::optional<int> settingCheck(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 2)
        return std::nullopt;
    return n;
}

std::optional<quint32> settingColour(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 0xFFFFFF)
        return std::nullopt;
    return quint32(n);
}

std::optional<double> settingFontSize(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || v <= 0 || v > 2048)
        return std::nullopt;
    return v;
}

QString fontSizeText(double points)
{
    // One fixed form whatever the user's number format: it reads back the same everywhere.
    return QLocale::c().toString(points, 'g', 6);
}

QString greetingText(const QDate &day)
{
    // The user's short date; a system that names no language (the C locale) gets the German one, so the
    // German greeting never carries an English month.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::German, QLocale::Germany);
    return QStringLiteral("Hallo Leute!  Wir zählen 1 2 3 4 5 6 7 ... am ") + locale.toString(day, QLocale::ShortFormat);
}

void Einstellungen_laden(frmLesen *w)
{
    Optionen &o = frmOptionen();
    o.Form_Load(); // the options are loaded, hidden, before their first value is assigned
    RichTextBox *field = w->txtAnzeige;
    QFont font = fieldFont(field);
    bool fontChanged = false;
    QString keptTextLoaded;

    auto boolStep = [](const char *key, bool def, auto apply) {
        const auto v = settingBool(option(key, def ? QStringLiteral("true") : QStringLiteral("false")));
        if (v)
            apply(*v);
        return v.has_value();
    };
    auto checkStep = [](const char *key, auto apply) {
        const auto v = settingCheck(option(key, QStringLiteral("1")));
        if (v)
            apply(*v);
        return v.has_value();
    };
    auto colourStep = [](const char *key, quint32 def, auto apply) {
        const auto v = settingColour(option(key, QString::number(def)));
        if (v)
            apply(*v);
        return v.has_value();
    };
    auto folderStep = [](const char *key, auto apply) {
        const QString folder = option(key, programFolder());
        if (!QFileInfo(folder).isDir())
            return false;
        apply(folder);
        return true;
    };

    // Selecting a speaker writes both keys, so both are read before the first is applied: "17" and
    // "18" both true select Miku, as two option buttons of one group set one after the other do.
    const auto mann = settingBool(option("17", QStringLiteral("true")));
    const auto frau = settingBool(option("18", QStringLiteral("false")));

    const std::function<bool()> steps[] = {
        [&] {
            if (mann)
                o.setOptMann(*mann);
            return mann.has_value();
        },
        [&] {
            if (frau)
                o.setOptFrau(*frau);
            return frau.has_value();
        },
        [&] { return checkStep("16", [&](int v) { o.setChkSpeichern(v); }); },
        [&] { return checkStep("20", [&](int v) { o.setChkBegruessung(v); }); },
        [&] {
            if (o.chkSpeichern() != 1)
                return true;
            const QString path = keptTextPath();
            if (field->LoadFile(path, RichTextBox::rtfRTF)) {
                keptTextLoaded = path;
                return true;
            }
            if (QFileInfo::exists(path))
                keptTextUnreadable(w, path);
            // Only the text is lost: the look an earlier run stored is applied all the same, or the next
            // exit would store the designed one over it. A first start has nothing stored and keeps the
            // designed look.
            return lookStored();
        },
        [&] { return colourStep("1", 0, [&](quint32 c) { setBackColor(w->dirVerzeichnis, c); }); },
        [&] { return colourStep("2", 65535, [&](quint32 c) { setForeColor(w->dirVerzeichnis, c); }); },
        [&] { return colourStep("3", 4194304, [&](quint32 c) { setBackColor(w->filDatei, c); }); },
        [&] { return colourStep("4", 16777215, [&](quint32 c) { setForeColor(w->filDatei, c); }); },
        [&] { return colourStep("5", 8454143, [&](quint32 c) { field->setBackColor(colorFromBgr(c)); }); },
        // The four font steps gather into one font, given to the text once (below).
        [&] { return fontChanged = boolStep("6", false, [&](bool v) { font.setBold(v); }); },
        [&] {
            font.setFamily(option("7", QStringLiteral("Arial")));
            return true;
        },
        [&] {
            const auto size = settingFontSize(option("8", QString::number(w->spec().defaultFontSize)));
            if (size)
                font.setPointSizeF(*size);
            return size.has_value();
        },
        [&] { return boolStep("9", false, [&](bool v) { font.setItalic(v); }); },
        [&] { return folderStep("10", [&](const QString &folder) { w->dirVerzeichnis->setPath(folder); }); },
        [&] { return folderStep("11", [&](const QString &drive) { w->drvLaufwerk->setDrive(drive); }); },
        [&] { return colourStep("12", 0, [&](quint32 c) { setForeColor(w->drvLaufwerk, c); }); },
        [&] { return colourStep("13", 16777215, [&](quint32 c) { setBackColor(w->drvLaufwerk, c); }); },
        [&] {
            bool ok = false;
            const int pos = option("14", QStringLiteral("0")).trimmed().toInt(&ok);
            if (!ok || pos < 0)
                return false;
            // A position past the end of the text puts the caret at the end.
            field->setSelStart(qMin(pos, int(field->Text().size())));
            return true;
        },
        [&] {
            // Only a language the list offers: the characters never speak one the user cannot choose.
            w->lblSprache->setText(gespeicherteSprache(w, option("15", QStringLiteral("DEUTSCH"))));
            return true;
        },
    };
    for (const auto &step : steps)
        if (!step())
            break;
    // What the font steps took reaches the text in one pass, however far they got. A kept text loaded
    // here keeps its own fonts: the restore a second later shows the file as it is, and when it finds
    // the file and the field unchanged it does not load them again.
    if (fontChanged && keptTextLoaded.isEmpty())
        setFieldFont(field, font);
    else if (fontChanged)
        setFieldTypingFont(field, font);
    g_keptTextLoad = {};
    if (!keptTextLoaded.isEmpty())
        rememberKeptTextLoad(field, keptTextLoaded);
}

void Speichern_der_Einstellungen(frmLesen *w)
{
    RichTextBox *field = w->txtAnzeige;
    const QFont font = fieldFont(field);
    auto colour = [](const char *key, quint32 c) {
        SaveSetting(kOptions, QString::fromLatin1(key), QString::number(c));
    };
    colour("1", BackColor(w->dirVerzeichnis));
    colour("2", ForeColor(w->dirVerzeichnis));
    colour("3", BackColor(w->filDatei));
    colour("4", ForeColor(w->filDatei));
    colour("5", bgrFromColor(field->BackColor()));
    SaveSettingBool(kOptions, QStringLiteral("6"), font.bold());
    SaveSetting(kOptions, QStringLiteral("7"), font.family());
    SaveSetting(kOptions, QStringLiteral("8"), fontSizeText(font.pointSizeF()));
    SaveSettingBool(kOptions, QStringLiteral("9"), font.italic());
    SaveSetting(kOptions, QStringLiteral("10"), w->dirVerzeichnis->Path());
    SaveSetting(kOptions, QStringLiteral("11"), w->drvLaufwerk->Drive());
    colour("12", ForeColor(w->drvLaufwerk));
    colour("13", BackColor(w->drvLaufwerk));
    SaveSettingInt(kOptions, QStringLiteral("14"), field->SelStart());
    SaveSetting(kOptions, QStringLiteral("15"), w->lblSprache->text());
    SaveSettingBool(kOptions, QStringLiteral("17"), frmOptionen().optMann());
    SaveSettingBool(kOptions, QStringLiteral("18"), frmOptionen().optFrau());

    // The save dialog at every exit; after Cancel the text still goes to the kept-text file.
    CommonDialog &d = w->CMDialog;
    d.CancelError = true;
    d.Flags = CommonDialog::cdlOFNOverwritePrompt | CommonDialog::cdlOFNPathMustExist; // 2050
    d.DialogTitle = QStringLiteral("VorkanoZET - Datei speichern");
    d.Filter = QStringLiteral("RTF-Datei (Rich Text Format)|*.rtf");
    d.DefaultExt = QStringLiteral("rtf");
    d.FileName = keptTextPath();
    d.ShowSave();
    // Written beside the target and renamed into place: an interrupted save keeps the former file.
    if (!field->SaveFile(d.FileName, RichTextBox::rtfRTF))
        MsgBox(w,
               QStringLiteral("Der Text konnte nicht in \"%1\" gespeichert werden.")
                   .arg(QDir::toNativeSeparators(d.FileName)),
               QMessageBox::Warning);
}

void Timer5_Timer(frmLesen *w)
{
    RichTextBox *field = w->txtAnzeige;
    bool ok = false;
    // Typing that began before this tick goes on where it is: loading the kept text again would drop
    // it, and the stored caret would put the next words in front of it.
    const bool typing = w->fieldTyped();
    if (!typing && option("16", QStringLiteral("1")).trimmed().toInt(&ok) == 1 && ok &&
        !keptTextStillLoaded(field, keptTextPath()))
        field->LoadFile(keptTextPath(), RichTextBox::rtfRTF);
    g_keptTextLoad = {};
    const int pos = option("14", QStringLiteral("0")).trimmed().toInt(&ok);
    if (!typing && ok && pos >= 0)
        field->setSelStart(qMin(pos, int(field->Text().size())));
    field->setFocus();
    w->Cursor_Peedy();
    w->Zeilennummer();
    if (field->Text().isEmpty())
        field->setText(greetingText(QDate::currentDate()));
    w->Timer5.stop();
}

void frmLesen::Einstellungen_laden()
{
    vk::Einstellungen_laden(this);
}

void frmLesen::Speichern_der_Einstellungen()
{
    vk::Speichern_der_Einstellungen(this);
}

void frmLesen::Timer5_Timer()
{
    vk::Timer5_Timer(this);
}

} // namespace vk
