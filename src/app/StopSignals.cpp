#include "app/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vorn::app {

#if defined(Q_OS_UNIX)

namespace {

// What the handler may touch: a flag and the write end of the socket pair.
volatile std::sig_atomic_t g_requested = 0;
int g_fds[2] = {-1, -1};
struct sigaction g_previous[2];
constexpr int kSignals[2] = {SIGINT, SIGTERM};

void onStopSignal(int number)
{
    const int savedErrno = errno;
    g_requested = 1;
    // The signal's number as the byte: the event loop says which stop it was.
    const char c = static_cast<char>(number);
    // Non-blocking: when the socket is full a wake-up is already waiting.
    [[maybe_unused]] const auto n = ::write(g_fds[0], &c, 1);
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    Q_ASSERT(g_fds[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) {
        g_fds[0] = g_fds[1] = -1;
        return;
    }
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_fds[1], F_SETFL, ::fcntl(g_fds[1], F_GETFL) | O_NONBLOCK);
    g_requested = 0;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onReadable);

    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    // A system call the signal interrupts goes on; the stop is handled by the event loop.
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &sa, &g_previous[i]);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
    g_requested = 0;
}

bool StopSignals::requested() const
{
    return g_requested != 0;
}

void StopSignals::onReadable()
{
    char buffer[16];
    int last = 0;
    for (ssize_t n; (n = ::read(g_fds[1], buffer, sizeof buffer)) > 0;)
        last = static_cast<unsigned char>(buffer[n - 1]);
    if (last != 0)
        emit stopRequested(last);
}

#else

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}
StopSignals::~StopSignals() = default;
bool StopSignals::requested() const { return false; }
void StopSignals::onReadable() {}

#endif

}  // namespace vorn::app
