// The introduction tour: Peedy walks over the screen and explains the program. The requests are queued
// at once; the tour then plays by itself while the program stays usable, until Peedy hides or a stop
// clears his queue.

#include <QGuiApplication>
#include <QScreen>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/skiperrors.h"
#include "reading/text/einfuehrungskript.h"

namespace vk
{

void frmLesen::Einfuehrung()
{
    if (!peedy)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    const QPoint centre = tourCentre(size.width(), size.height(), peedy->Width(), peedy->Height());

    // The tour is always Peedy's: Miku makes room, and nothing else reads meanwhile.
    for (AgentCharacter *c : {miku, peedy}) {
        if (!c || !c->Activate())
            continue;
        c->StopAll();
        setChkDauerlesen(false);
        Dauerlesen_aktiv = false;
        if (c == miku)
            c->Hide();
    }

    // A request that fails (an animation the character lacks) ends the script there; what is queued
    // before it still plays.
    using Kind = TourStep::Kind;
    for (const TourStep &s : einfuehrungSkript(centre)) {
        switch (s.kind) {
        case Kind::Show:
            peedy->Show();
            break;
        case Kind::Hide:
            peedy->Hide();
            break;
        case Kind::MoveTo:
            peedy->MoveTo(s.point.x(), s.point.y());
            break;
        case Kind::GestureAt:
            peedy->GestureAt(s.point.x(), s.point.y());
            break;
        case Kind::Speak:
            peedy->Speak(s.text);
            break;
        case Kind::Play:
            peedy->Play(s.text);
            break;
        }
    }
}

void frmLesen::mnuEinfuehrung_Click()
{
    mnuStop_Click(1);
    skipOnError([this] { Einfuehrung(); });
}

} // namespace vk
