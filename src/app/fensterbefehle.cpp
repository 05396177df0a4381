// The main window's commands that open the find, tips, about, acknowledgements and colours windows.

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "app/frmfarben.h"
#include "app/frminfo.h"
#include "app/frmlaudatio.h"
#include "app/frmlesen.h"
#include "app/frmsuchen.h"
#include "app/frmtip.h"

namespace vk
{

namespace
{
// Both pointers turn null by themselves when their window is destroyed, so testing them tells
// whether a new window must be made.
QPointer<frmSuchen> g_suchen;
QPointer<frmTip> g_tip;

// Runs a command when the watched widget is clicked; the click goes on as before.
class ClickCommand : public QObject
{
public:
    // The parent owns the filter: given the watched label, as installWindowCommands does, the
    // filter lives exactly as long as that label.
    ClickCommand(QObject *parent, std::function<void()> command)
        : QObject(parent), m_command(std::move(command))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_command();
        return false;
    }

private:
    std::function<void()> m_command;
};
} // namespace

void frmLesen::installWindowCommands()
{
    registerMenuCommand("mnuSuchen", [this] { Suchfenster_zeigen(); });
    registerToolbarCommand("Suchen", [this] { Suchfenster_zeigen(); });
    registerMenuCommand("mnuTipps", [this] {
        Tipps_angefordert = true;
        Tipps_zeigen();
    });
    registerMenuCommand("mnuLaudatio", [this] { frmLaudatio::zeigen(this); });
    registerMenuCommand("menuInfo(2)", [this] {
        Countdown_Stop();
        frmInfo::zeigen(this, true);
    });
    registerMenuCommand("mnuFarben", [this] {
        mnuStop_Click(1);
        frmFarben::zeigen();
    });
    lblCopyright->installEventFilter(
        new ClickCommand(lblCopyright, [this] { frmInfo::zeigen(this, false); }));
}

void frmLesen::Suchfenster_zeigen()
{
    STOP_Agenten();
    // A search window that still exists is reused, whether it is hidden or not.
    if (!g_suchen)
        g_suchen = new frmSuchen(this);
    g_suchen->show();
    g_suchen->raise();
    g_suchen->activateWindow();
}

void frmLesen::Tipps_zeigen()
{
    if (g_tip) {
        g_tip->raise();
        g_tip->activateWindow();
        return;
    }
    g_tip = frmTip::zeigen(this);
}

void frmLesen::unloadWindows()
{
    if (frmInfo::instance())
        frmInfo::instance()->close();
    // Unload closes from within the program, which frmFarben::closeEvent accepts; a close coming
    // from the window manager is ignored there.
    frmFarben::Unload();
    // An entry is null for a window that was not opened or is already gone, hence the test.
    for (QWidget *w :
         std::initializer_list<QWidget *>{g_suchen.data(), g_tip.data(), frmLaudatio::instance()})
        if (w)
            w->close();
}

} // namespace vk
