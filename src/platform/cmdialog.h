#pragma once
// The common dialog of the main window: open, save, font and colour dialogs over Qt's dialogs.
//
// Its properties are plain values that the caller sets before a Show and reads after it; they keep
// their values from one use to the next (the font values and the colour serve the document import and
// the next font dialog, the file name and filter index the next save). A Cancel is never thrown: each
// Show returns false when an error is pending, which a Cancel is while CancelError is set, and
// `cancelled` tells a Cancel from other failures.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace vk
{

// Qt's own texts (dialogs, the key names of menu shortcuts, "Strg+D") in German like the rest of the
// program, from Qt's translation where installed. Once per process; before the first window, so a menu
// shows the same key names before and after a dialog was open.
void germanQtTexts();

// Colours of the settings and the dialogs: 0x00BBGGRR, red in the lowest byte.
QColor colorFromBgr(quint32 bgr);
quint32 bgrFromColor(const QColor &colour);

class CommonDialog
{
public:
    // Flags of the file dialogs.
    static constexpr int cdlOFNOverwritePrompt = 0x2;  // ask before replacing an existing file
    static constexpr int cdlOFNHideReadOnly = 0x4;     // no read-only box (Qt's dialog has none)
    static constexpr int cdlOFNPathMustExist = 0x800;  // the folder must exist
    static constexpr int cdlOFNFileMustExist = 0x1000; // the file must exist (open dialog)
    // Flags of the font dialog.
    static constexpr int cdlCFScreenFonts = 0x1;
    static constexpr int cdlCFPrinterFonts = 0x2;
    static constexpr int cdlCFEffects = 0x100;    // colour, underline and strikethrough offered
    static constexpr int cdlCFLimitSize = 0x2000; // sizes limited to Min..Max
    static constexpr int cdlCFForceFontExist = 0x10000;
    // Flags of the colour dialog.
    static constexpr int cdlCCRGBInit = 0x1; // start with Color
    static constexpr int cdlCCFullOpen = 0x2;

    enum class Kind { Open, Save, Font, Color };

    explicit CommonDialog(QWidget *parent = nullptr) : m_parent(parent) {}

    // The window the dialogs open over, and that is active again when they close.
    QWidget *owner() const { return m_parent; }
    void setOwner(QWidget *owner) { m_parent = owner; }

    // File dialogs.
    QString FileName;    // full path, preset and result
    QString FileTitle;   // the file name without its folder, after OK
    QString Filter;      // "description|pattern|description|pattern...", patterns joined by ';'
    int FilterIndex = 0; // 1-based; the filter chosen, after OK
    QString DefaultExt;  // save dialogs: appended (with a dot) to a name chosen without extension
    QString InitDir;     // start folder when FileName names none
    QString DialogTitle; // title of the open and save dialogs

    int Flags = 0;
    bool CancelError = false;

    // Font dialog.
    QString FontName;
    double FontSize = 0;
    bool FontBold = false, FontItalic = false, FontStrikethru = false, FontUnderline = false;
    int Min = 0, Max = 0;

    // Colour dialog, and the text colour of the font dialog: 0x00BBGGRR.
    quint32 Color = 0;

    // Each returns true when the dialog closed with OK; on Cancel the properties keep their values.
    // With CancelError false a Cancel is no error: the call returns true and only `cancelled` is set.
    // An open dialog returns the name as the user picked it, never with an extension added.
    bool ShowOpen();
    // `writtenAs` gives the file the caller will really write for a chosen name and filter index, when
    // that is another one; with cdlOFNOverwritePrompt the question before replacing a file is about
    // that file, and No leaves the user in the dialog to choose again.
    using WrittenAs = std::function<QString(const QString &fileName, int filterIndex)>;
    bool ShowSave(const WrittenAs &writtenAs = {});
    bool ShowFont();
    bool ShowColor();

    // The last Show ended with Cancel.
    bool cancelled() const { return m_cancelled; }

    // Test hook: when set, every Show calls it instead of showing a window. The "user" reads and
    // changes the properties like a dialog would and returns true for OK, false for Cancel.
    using Answer = std::function<bool(Kind kind, CommonDialog &dialog)>;
    static void setAnswerForTesting(Answer answer);

    // Pure rules, shared by the real dialog and the test hook.
    // "Text (*.TXT)|*.txt|Alle|*.*" -> {"Text (*.TXT) (*.txt)", "Alle (*.*)"}.
    static QStringList qtNameFilters(const QString &filter);
    // The name with ".ext" appended when it has no extension and ext is not empty.
    static QString withDefaultExt(const QString &name, const QString &ext);

private:
    bool showFile(Kind kind, const WrittenAs &writtenAs = {});
    bool runFileDialog(Kind kind, const WrittenAs &writtenAs, bool askBeforeReplacing);
    // The question before `fileName` (as the caller writes it) replaces an existing file; true to go on.
    bool mayReplace(const QString &fileName, int filterIndex, const WrittenAs &writtenAs,
                    QWidget *parent) const;
    // The owner's window is active again after a dialog closed, however it closed.
    void activateOwner() const;
    bool runFontDialog();
    bool runColorDialog();
    bool finish(bool ok);

    QPointer<QWidget> m_parent;
    bool m_cancelled = false;
};

} // namespace vk
