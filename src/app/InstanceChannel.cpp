#include "app/InstanceChannel.h"

#include "app/SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorn::app {

namespace {
constexpr char kShow[] = "show\n";
constexpr char kShown[] = "ok\n";
// A line longer than this is no ask.
constexpr qsizetype kLineMax = 64;

// The socket's address; false when the path does not fit one.
bool addressOf(const QString& name, sockaddr_un& address)
{
    const QByteArray path = QFile::encodeName(name);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// One connection of another copy: reads its line, answers an ask, closes.
class Asker : public QObject {
public:
    Asker(int fd, InstanceChannel* channel, std::function<void()> onShow)
        : QObject(channel), m_fd(fd), m_onShow(std::move(onShow))
    {
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Asker::onReadable);
    }

    ~Asker() override
    {
        m_notifier->setEnabled(false);
        ::close(m_fd);
    }

private:
    void onReadable()
    {
        char chunk[kLineMax];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            m_line.append(chunk, n);
        const qsizetype end = m_line.indexOf('\n');
        if (n > 0 && end < 0 && m_line.size() < kLineMax)
            return;  // the rest of the line is on its way
        m_notifier->setEnabled(false);
        if (end >= 0 && m_line.left(end + 1) == kShow) {
            m_onShow();
            [[maybe_unused]] const ssize_t sent = ::send(m_fd, kShown, sizeof kShown - 1, MSG_NOSIGNAL);
        }
        deleteLater();
    }

    int m_fd;
    std::function<void()> m_onShow;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_line;
};

}  // namespace

InstanceChannel::InstanceChannel(QString serverName, QObject* parent)
    : QObject(parent), m_name(std::move(serverName))
{
}

InstanceChannel::~InstanceChannel()
{
    if (m_listenFd >= 0) {
        m_incoming->setEnabled(false);
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(m_name).constData());
    }
}

QString InstanceChannel::defaultServerName()
{
    return QDir(SingleInstance::defaultDirectory()).filePath(kInstanceLockName.toString() + QStringLiteral(".socket"));
}

bool InstanceChannel::listen()
{
    if (m_listenFd >= 0)
        return true;
    sockaddr_un address{};
    if (!addressOf(m_name, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Only the lock's holder listens: a socket file there is a crashed copy's.
    ::unlink(address.sun_path);
    // Only the user may connect: the file keeps no rights for anybody else (its folder, the
    // user's runtime folder, is the user's alone in the first place).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_incoming = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &InstanceChannel::onConnection);
    return true;
}

void InstanceChannel::onConnection()
{
    for (;;) {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        new Asker(client, this, [this] { emit showRequested(); });
    }
}

bool InstanceChannel::askToShow(const QString& serverName, int timeoutMs)
{
    sockaddr_un address{};
    if (!addressOf(serverName, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A local connect either reaches a listener at once or fails at once.
    bool shown = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, kShow, sizeof kShow - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kShow - 1)) {
        QByteArray reply;
        pollfd waiting{fd, POLLIN, 0};
        while (!reply.contains('\n') && reply.size() < kLineMax) {
            const int ready = ::poll(&waiting, 1, timeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char chunk[kLineMax];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            reply.append(chunk, n);
        }
        shown = reply == kShown;
    }
    ::close(fd);
    return shown;
}

}  // namespace vorn::app
