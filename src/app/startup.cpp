#include "app/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QLocalSocket>
#include <QWidget>
#include <QWindow>

#include "app/frmlesen.h"
#include "app/frmstart.h"
#include "app/globals.h"
#include "platform/cmdialog.h"
#include "platform/icons.h"
#include "platform/instanceserver.h"
#include "platform/runtimefolder.h"

#include <sys/socket.h>
#include <unistd.h>

namespace vk
{

namespace
{

constexpr char kActivate[] = "activate\n";

void bringToFront()
{
    QWidget *w = activeMainWindow();
    if (!w) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && !w)
                w = top;
    }
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

void substituteFonts()
{
    // The window layouts name "MS Sans Serif", "Tahoma", "Arial" and "Times New Roman"; Debian's free fonts
    // of the same metrics are used for them: Liberation, else URW's Nimbus (fonts-urw-base35, which the
    // system also draws these names in), and DejaVu only where neither is installed.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"});
}

// A window whose caption is empty shows an empty title bar. The window system layer would put the
// application's name there instead, so the window gets a blank title until it has a caption of its own.
class BlankTitles : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::Show || t == QEvent::WindowTitleChange) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->isWindow() && w->windowTitle().isEmpty() && w->windowHandle())
                w->windowHandle()->setTitle(QStringLiteral(" "));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void setUpApplication()
{
    // No display name: the toolkit would append it to every window's caption.
    QApplication::setApplicationName(QStringLiteral("vorkano"));
    QApplication::setWindowIcon(programIcon());
    substituteFonts();
    germanQtTexts();
    qApp->installEventFilter(new BlankTitles(qApp));
}

QString instanceServerName()
{
    // In a folder no other user can enter, so nobody else can listen there first and keep the program
    // from starting. Tests run instances of their own beside a user's program.
    QString name = qEnvironmentVariable("VORKANO_INSTANCE_NAME");
    if (name.isEmpty())
        name = QStringLiteral("vorkano-instance");
    if (name.startsWith(u'/'))
        return name;
    const QString folder = privateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

bool activateRunningInstance()
{
    const QString name = instanceServerName();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(500))
        return false;
    // Only an instance of this user counts: no other user's program may make this one end.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid())
        return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(500);
    // Wait for the answer, so a server that accepted but died does not count.
    const bool answered = socket.waitForReadyRead(1500);
    socket.disconnectFromServer();
    return answered;
}

InstanceClaim claimInstanceSocket(InstanceServer &server, const QString &name, int patienceMs)
{
    QElapsedTimer waited;
    waited.start();
    for (int attempt = 0;; ++attempt) {
        if (server.listen(name))
            return InstanceClaim::Listening;
        switch (probeInstanceSocket(name)) {
        case SocketAtPath::None:
            // Left by a program that ended without closing it, or not a socket: ours to replace.
            // (Twice at most: another start may be replacing it at the same time.)
            if (attempt >= 2)
                return InstanceClaim::RunAlone;
            ::unlink(QFile::encodeName(name).constData());
            continue;
        case SocketAtPath::Foreign:
            return InstanceClaim::RunAlone; // nothing of ours there to ask, nor ours to remove
        case SocketAtPath::Ours:
            break;
        }
        // A program of this user listens there but did not answer yet (busy, or many connections
        // ahead of ours): its socket is never taken over, or it could not be reached again.
        if (activateRunningInstance())
            return InstanceClaim::AnotherAnswered;
        if (waited.hasExpired(patienceMs))
            return InstanceClaim::AnotherBusy;
    }
}

int runProgram(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    // The characters may still say goodbye after the main window has gone: the main window ends the
    // program itself (frmLesen::setQuitWhenUnloaded).
    QApplication::setQuitOnLastWindowClosed(false);
    frmLesen::setQuitWhenUnloaded(true);

    if (activateRunningInstance())
        return 0; // the running instance comes to the front; this one shows nothing

    // Without a private folder the program runs without the single-instance check.
    InstanceServer server(bringToFront);
    const QString serverName = instanceServerName();
    if (!serverName.isEmpty()) {
        switch (claimInstanceSocket(server, serverName)) {
        case InstanceClaim::Listening:
        case InstanceClaim::RunAlone:
            break;
        case InstanceClaim::AnotherAnswered:
            return 0;
        case InstanceClaim::AnotherBusy:
            // A second program would share the kept text and the settings with the first.
            qWarning("vorkano: the running program does not answer; not starting a second one");
            return 1;
        }
    }

    auto *start = new frmStart;
    start->Form_Load();
    start->show();
    return app.exec();
}

} // namespace vk
