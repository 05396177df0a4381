#include "app/startup.h"

#include <QApplication>
#include <QFont>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <QWindow>

#include "app/frmlesen.h"
#include "app/frmstart.h"
#include "app/globals.h"
#include "platform/cmdialog.h"
#include "platform/icons.h"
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
    // The window layouts name "MS Sans Serif", "Tahoma", "Arial" and "Times New Roman"; Debian's free fonts of
    // the same metrics are used for them.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {"Liberation Serif", "DejaVu Serif"});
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

    // A socket left by a crashed run would block listening: remove it first. Without a private folder
    // the program runs without the single-instance check.
    const QString serverName = instanceServerName();
    QLocalServer server;
    if (!serverName.isEmpty()) {
        QLocalServer::removeServer(serverName);
        server.setSocketOptions(QLocalServer::UserAccessOption);
        server.listen(serverName);
    }
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
        while (QLocalSocket *client = server.nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::readyRead, client, [client] {
                if (client->readAll().contains("activate")) {
                    bringToFront();
                    client->write("ok\n");
                    client->flush();
                }
            });
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });

    auto *start = new frmStart;
    start->Form_Load();
    start->show();
    return app.exec();
}

} // namespace vk
