#include "platform/instanceserver.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vk
{

namespace
{
constexpr QByteArrayView kActivate = "activate";
// Connections the system keeps waiting for us beyond those being served; more are refused at once.
constexpr int kWaiting = 8;
// After the system refused a new descriptor (too many open files), try again this much later.
constexpr int kRetryAcceptMs = 100;

bool socketAddress(const QString &path, sockaddr_un *addr)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

bool sameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}
} // namespace

InstanceServer::Word InstanceServer::readWord(const QByteArray &received)
{
    // The sender ends the word with a line end, but the word itself is enough.
    const qsizetype n = qMin(received.size(), kActivate.size());
    if (QByteArrayView(received).first(n) != kActivate.first(n))
        return Word::Invalid;
    return n == kActivate.size() ? Word::Activate : Word::Incomplete;
}

InstanceServer::InstanceServer(std::function<void()> activate, QObject *parent)
    : QObject(parent), m_activate(std::move(activate))
{
}

InstanceServer::~InstanceServer()
{
    close();
}

bool InstanceServer::listen(const QString &path)
{
    close();
    sockaddr_un addr;
    if (!socketAddress(path, &addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // bind fails when anything is at the path: what is there is for the caller to judge.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    ::chmod(addr.sun_path, 0600);
    if (::listen(fd, kWaiting) != 0) {
        ::unlink(addr.sun_path);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceServer::acceptWaiting);
    return true;
}

void InstanceServer::close()
{
    for (QLocalSocket *client : std::exchange(m_clients, {})) {
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
    m_fd = -1;
    m_path.clear();
}

void InstanceServer::acceptWaiting()
{
    while (m_fd >= 0 && m_clients.size() < kMaxConnections) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the waiting connection stays in the queue for a later try, and
                // the socket stays open for the next start.
                m_notifier->setEnabled(false);
                QTimer::singleShot(kRetryAcceptMs, this, [this] {
                    if (m_notifier)
                        m_notifier->setEnabled(true);
                });
                return;
            }
            continue; // a connection given up before it was taken
        }
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto *client = new QLocalSocket(this);
        if (!client->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(fd);
            delete client;
            continue;
        }
        serve(client);
    }
    // While every place is taken, new connections wait in the system's queue.
    if (m_notifier)
        m_notifier->setEnabled(m_clients.size() < kMaxConnections);
}

void InstanceServer::serve(QLocalSocket *client)
{
    m_clients.insert(client);
    QTimer::singleShot(kWordTimeoutMs, client, [this, client] { drop(client); });
    connect(client, &QLocalSocket::disconnected, this, [this, client] { drop(client); });
    connect(client, &QLocalSocket::readyRead, this, [this, client] {
        switch (readWord(client->peek(kActivate.size()))) {
        case Word::Incomplete:
            return;
        case Word::Invalid:
            drop(client);
            return;
        case Word::Activate:
            break;
        }
        client->disconnect(this, nullptr); // one answer per connection
        client->readAll();
        if (m_activate)
            m_activate();
        client->write("ok\n");
        client->flush();
        drop(client);
    });
}

void InstanceServer::drop(QLocalSocket *client)
{
    if (!m_clients.remove(client))
        return;
    client->disconnect(this);
    // The answer, if any, is in the system's buffer already: closing does not lose it.
    client->close();
    client->deleteLater();
    if (m_notifier)
        m_notifier->setEnabled(true);
}

SocketAtPath probeInstanceSocket(const QString &path)
{
    sockaddr_un addr;
    if (!socketAddress(path, &addr))
        return SocketAtPath::None;
    struct stat st = {};
    if (::lstat(addr.sun_path, &st) != 0)
        return SocketAtPath::None;
    if (st.st_uid != ::geteuid())
        return SocketAtPath::Foreign;
    if (!S_ISSOCK(st.st_mode))
        return SocketAtPath::None;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return SocketAtPath::Ours; // cannot tell: better left alone
    const int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    // A full queue (EAGAIN) means a program listens but is busy.
    if (error == ECONNREFUSED || error == ENOENT)
        return SocketAtPath::None;
    return SocketAtPath::Ours;
}

} // namespace vk
