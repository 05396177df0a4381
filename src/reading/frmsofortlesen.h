#pragma once
// "Sofort Lesen ": a small window above all others that reads aloud every text copied to the clipboard,
// in any program, one second after the copy, while "&Lies immer sofort!" carries its check mark. It can
// also hand the clipboard text to the main window's field, replacing it or appended as a numbered quote.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "platform/clipboardchain.h"

class QAction;
class QMenu;

namespace vk
{

class frmLesen;

class frmSofortlesen : public QMainWindow
{
    Q_OBJECT
public:
    // Joins the clipboard chain, stops all reading, minimises the main window and puts the opening
    // notice on the clipboard, which is read a second later.
    explicit frmSofortlesen(frmLesen *window, ClipboardChain &chain = ClipboardChain::instance());
    ~frmSofortlesen() override;

    // The loaded window, or nullptr. There is at most one; closing unloads it.
    static frmSofortlesen *loaded();
    // The main window's "&Sofortlesen": restores the window when minimised, else shows it, loading it
    // on first use.
    static void zeigen(frmLesen *window);
    // The main window's unload closes it.
    static void entladen();

    // Enables the two send items and "&Lies immer sofort!" exactly when the clipboard holds text.
    void Test_ob_Text_vorhanden();

    void mnuLesen_Click();
    void mnuStop_Click();
    void mnuMinimieren_Click();
    void mnuMaximieren_Click();
    void mnuText_zu_Vorkano_Click();
    void mnuHinzufuegen_zu_Vorkano_Click();
    void mnuLies_sofort_Click();
    void mnuBeenden_Click();

    QAction *mnuLesen = nullptr, *mnuStop = nullptr, *mnuMinimieren = nullptr, *mnuMaximieren = nullptr,
            *mnuText_zu_Vorkano = nullptr, *mnuHinzufuegen_zu_Vorkano = nullptr, *mnuLies_sofort = nullptr,
            *mnuBeenden = nullptr;
    QMenu *mnuFenstergroesse = nullptr, *mnuFenster = nullptr, *mnuSenden = nullptr;

    // Armed by a clipboard change, reads once when it fires: a burst of copies is read once.
    QTimer Timer1;
    const ClipboardViewer &viewer() const { return m_viewer; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void Form_Load();
    void clipboardDrawn();
    void Timer1_Timer();
    void Zwischenablage_lesen();

    QPointer<frmLesen> m_window;
    ClipboardViewer m_viewer;
};

// Appends header and text to the main window's field.
void Text_anhaengen(const QString &text, const QString &header);

} // namespace vk
