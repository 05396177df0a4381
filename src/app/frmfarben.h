#pragma once
// " Vorkano - Einstellung der Farben ": colours of the main window's drive, folder and file lists and of
// its text field, the text font, the standard colours. Changes act on the main window at once; " OK"
// stores the colours. Closes by itself 60 seconds after another window of the program became active.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWindow;

namespace vk
{

class frmLesen;
class RichTextBox;

class frmFarben : public QWidget
{
    Q_OBJECT
public:
    frmFarben();

    // Shows the one colours window (loading it when it is not open).
    static frmFarben *zeigen();
    static frmFarben *instance();
    // Closes it, when open, without storing anything.
    static void Unload();

    // Fills the samples from the main window.
    void Farben_anzeigen();

    void cmdBackcolorTextfeld_Click();
    void cmdFontset_Click();
    void cmdStandard_Click();
    void cmdFertig_Click();

    QTimer Timer1;
    QPushButton *cmdStandard = nullptr, *cmdFertig = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QPushButton *cmdHintergrundLaufwerkauswahl = nullptr, *cmdFontColorLaufwerkauswahl = nullptr;
    QPushButton *cmdHintergrundVerzeichniswahl = nullptr, *cmdFontColorVerzeichniswahl = nullptr;
    QPushButton *cmdHintergrundDateiauswahl = nullptr, *cmdFontColorDateiauswahl = nullptr;
    QPushButton *cmdBackcolorTextfeld = nullptr, *cmdFontset = nullptr;
    QLabel *lblLaufwerkauswahl = nullptr, *lblVerzeichnisauswahl = nullptr, *lblDateiauswahl = nullptr,
           *lblTextfeld = nullptr;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The main window whose layout flag is set, or nullptr.
    static frmLesen *hauptfenster();
    // One colour button: the dialog starts on the target's colour; after OK the target takes the
    // chosen colour and the sample the colour read back from the target.
    void Farbe_waehlen(const std::function<quint32(frmLesen *)> &current,
                       const std::function<void(frmLesen *, quint32)> &apply,
                       const std::function<void(frmLesen *)> &toSample);
    // The colour buttons of the lists: back or text colour of a list, and its sample.
    void Listenfarbe_waehlen(QWidget *(*list)(frmLesen *), bool back, QLabel *sample);
    void focusWindowChanged(QWindow *window);
    // Runs a dialog of the main window's common dialog as one of this window: over it, and this
    // window active again afterwards.
    template <class Show> bool alsDialogDiesesFensters(frmLesen *w, Show show);

    bool m_inDialog = false;
};

// Back colour of the frame around the text field, which always matches the field.
void setPicAnzeigeColour(frmLesen *w, quint32 bgr);

// The font family and size of the field's selection (or of the caret), each only when the whole
// selection has one.
std::optional<QString> einheitlicheSchrift(const RichTextBox *field);
std::optional<double> einheitlicheGroesse(const RichTextBox *field);

} // namespace vk
