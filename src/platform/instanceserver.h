#pragma once
// The socket through which a second start asks the running program to come to the front.
//
// Anything of this user can connect, so the server stays small whatever comes: a connection that has not
// said its word within a second is closed, only a few are served at once (the rest wait in the system's
// queue until one is done), and a word may arrive in as many parts as the sender likes.

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QLocalSocket;
class QSocketNotifier;

namespace vk
{

class InstanceServer : public QObject
{
public:
    static constexpr int kMaxConnections = 4;
    static constexpr int kWordTimeoutMs = 1000;

    // What the bytes received so far on a connection make.
    enum class Word { Incomplete, Activate, Invalid };
    static Word readWord(const QByteArray &received);

    // `activate` runs for every "activate" received; the sender is answered "ok" after it.
    explicit InstanceServer(std::function<void()> activate, QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens at `path`; false when something is there already (a socket is never replaced here).
    bool listen(const QString &path);
    bool isListening() const { return m_fd >= 0; }
    // Connections being served now.
    int openConnections() const { return int(m_clients.size()); }

private:
    void acceptWaiting();
    void serve(QLocalSocket *client);
    void drop(QLocalSocket *client);
    void close();

    std::function<void()> m_activate;
    int m_fd = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    QSet<QLocalSocket *> m_clients;
};

// What stands at an instance socket's path.
enum class SocketAtPath {
    None,    // nothing, or a socket nobody listens on any more
    Ours,    // a socket of this user that a program listens on (it may be too busy to answer now)
    Foreign, // something that is not this user's socket
};
SocketAtPath probeInstanceSocket(const QString &path);

} // namespace vk
