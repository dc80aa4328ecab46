#include "sim/PtyServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace vorn::sim {

namespace {

std::int64_t monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void logBytes(const char* what, Micros at, const std::uint8_t* data, std::size_t n)
{
    std::fprintf(stderr, "%10.3f ms %s", static_cast<double>(at) / 1000.0, what);
    for (std::size_t i = 0; i < n; ++i)
        std::fprintf(stderr, " %02X", data[i]);
    std::fputc('\n', stderr);
}

void say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

PtyServer::PtyServer(SimUnit& unit) : m_unit(unit), m_startNs(monotonicNs()) {}

namespace {

const char* kindName(ReplyKind kind)
{
    switch (kind) {
    case ReplyKind::Poll:
        return "poll";
    case ReplyKind::Configuration:
        return "config";
    case ReplyKind::Diagnostics:
        return "diag";
    }
    return "?";
}

}  // namespace

PtyServer::~PtyServer()
{
    closeLine();
    removeLink();  // it would point at nothing now
    if (m_sentLog)
        std::fclose(m_sentLog);
}

bool PtyServer::openSentLog(const std::string& path, std::string& error)
{
    m_sentLog = std::fopen(path.c_str(), "we");
    if (!m_sentLog) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    m_unit.keepSentReplies(true);
    // The monotonic clock's reading at the unit's start, so that whoever reads the record can set
    // its times beside their own.
    std::fprintf(m_sentLog, "clock %lld\n", static_cast<long long>(m_startNs));
    std::fflush(m_sentLog);
    return true;
}

void PtyServer::writeLineEvent(const char* what)
{
    if (!m_sentLog)
        return;
    std::fprintf(m_sentLog, "%.3f line %s\n", static_cast<double>(clock()) / 1000.0, what);
    std::fflush(m_sentLog);
}

Micros PtyServer::clock() const { return (monotonicNs() - m_startNs) / 1000; }

bool PtyServer::open(std::string& error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0) {
        error = std::string("posix_openpt: ") + std::strerror(errno);
        return false;
    }
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = std::string("grantpt/unlockpt: ") + std::strerror(errno);
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        error = std::string("ptsname: ") + std::strerror(errno);
        return false;
    }
    m_slavePath = name;
    m_heardOnLine = false;
    // Raw: no echo, no line editing, no translation of CR or NL, no signals from bytes: 0x03 is a
    // trail byte here, not Ctrl-C.
    termios tio{};
    if (::tcgetattr(m_master, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(m_master, TCSANOW, &tio);
    }
    // While nobody holds the slave open the master reports a hang-up on every poll; holding it
    // ourselves keeps the loop quiet before the tool connects and after it disconnects.
    m_keepAlive = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_keepAlive < 0) {
        error = std::string("open ") + name + ": " + std::strerror(errno);
        return false;
    }
    return pointLink(error);
}

bool PtyServer::pointLink(std::string& error)
{
    if (m_linkPath.empty())
        return true;
    struct stat st {};
    if (::lstat(m_linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = m_linkPath + " exists and is not a symbolic link";
        return false;
    }
    // A new link beside the old one, renamed over it: whoever opens the path meets either the
    // old line or the new one, never no link at all.
    const std::string fresh = m_linkPath + ".new" + std::to_string(::getpid());
    ::unlink(fresh.c_str());
    if (::symlink(m_slavePath.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), m_linkPath.c_str()) != 0) {
        error = "cannot point " + m_linkPath + " at " + m_slavePath + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    m_linkMade = true;
    return true;
}

void PtyServer::removeLink()
{
    struct stat st {};
    if (m_linkMade && ::lstat(m_linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(m_linkPath.c_str());
    m_linkMade = false;
}

void PtyServer::closeLine()
{
    // Both ends of our side close: the tool's descriptor reads a hang-up.
    if (m_master >= 0)
        ::close(m_master);
    if (m_keepAlive >= 0)
        ::close(m_keepAlive);
    m_master = m_keepAlive = -1;
}

void PtyServer::hangUp()
{
    // The line goes away, and with it the path it was found at: the number of a closed
    // pseudo-terminal is soon given to another one, which nobody must take for ours.
    closeLine();
    removeLink();
    writeLineEvent("hang-up");
    std::fprintf(stderr, "vornsim-unit: hung up the line\n");
}

bool PtyServer::replug(std::string& error)
{
    closeLine();
    m_unit.replug();
    ++m_replugs;
    writeLineEvent("replug");
    if (!open(error))
        return false;
    std::fprintf(stderr, "vornsim-unit: new line %s\n", m_slavePath.c_str());
    return true;
}
void PtyServer::flushDue(bool verbose)
{
    const Micros now = clock();
    const auto bytes = m_unit.takeOutput(now);
    if (bytes.empty()) {
        writeSentLog(true);
        return;
    }
    if (m_master < 0) {
        writeSentLog(false);
        return;
    }
    if (verbose)
        logBytes("out", now, bytes.data(), bytes.size());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full buffer means nobody reads the line; a real line would lose these bytes too.
        m_bytesLost += bytes.size() - done;
        break;
    }
    writeSentLog(done == bytes.size());
}

void PtyServer::writeSentLog(bool lineTookAll)
{
    if (!m_sentLog)
        return;
    const auto replies = m_unit.takeSentReplies();
    if (replies.empty())
        return;
    const auto ms = [](Micros at) { return static_cast<double>(at) / 1000.0; };
    for (const auto& r : replies) {
        // A reply finished in a batch the line did not take whole may have lost its bytes.
        const std::string state = !lineTookAll ? std::string("lost")
            : r.fault == Fault::None           ? std::string("whole")
                                               : std::string(faultName(r.fault));
        // When its last byte was written, then what it is, and when its first byte was written
        // and the longest quiet between two writes of it: what the line carried.
        std::fprintf(m_sentLog, "%.3f %s %s ", ms(r.lastOutAt), kindName(r.kind), state.c_str());
        for (const auto b : r.bytes)
            std::fprintf(m_sentLog, "%02X", b);
        std::fprintf(m_sentLog, " %.3f %.3f\n", ms(r.firstOutAt), ms(r.longestQuiet));
    }
    std::fflush(m_sentLog);
}

void PtyServer::readMaster(bool verbose)
{
    std::uint8_t buf[512];
    for (;;) {
        const auto n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            const Micros at = clock();
            if (verbose)
                logBytes("in ", at, buf, static_cast<std::size_t>(n));
            if (!m_heardOnLine) {
                // How long the tool took to find this line shows from here.
                m_heardOnLine = true;
                writeLineEvent("first-bytes");
            }
            m_unit.receive(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)), at);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;  // EAGAIN: all read
    }
}

std::string PtyServer::statsLine() const
{
    const auto c = m_unit.counters();
    std::string s = "stats";
    const auto add = [&s](const char* key, std::uint64_t v) {
        s += ' ';
        s += key;
        s += '=';
        s += std::to_string(v);
    };
    add("bytes-in", c.bytesReceived);
    add("understood", c.framesUnderstood);
    add("ignored", c.framesIgnored);
    add("skipped", c.bytesSkipped);
    add("timed-out", c.framesTimedOut);
    add("blocks", c.blocksAccepted);
    add("blocks-refused", c.blocksRefused);
    add("register-writes", c.registerWrites);
    add("polls", c.pollReplies);
    add("configs", c.configReplies);
    add("diags", c.diagReplies);
    add("replies", c.repliesSent);
    add("bytes-out", c.bytesSent);
    add("bytes-lost", m_bytesLost);
    add("replugs", m_replugs);
    for (int f = 1; f < kFaultCount; ++f) {
        const std::string key(faultName(static_cast<Fault>(f)));
        add(key.c_str(), c.faults[static_cast<std::size_t>(f)]);
    }
    return s;
}

bool PtyServer::runCommand(const std::string& line)
{
    std::string error;
    const auto cmd = parseControl(line, m_unit.fault(), error);
    if (!cmd) {
        say("error " + error);
        return true;
    }
    switch (cmd->kind) {
    case ControlCommand::Kind::Fault:
        m_unit.setFault(cmd->fault);
        say("ok fault " + std::string(faultName(cmd->fault.fault)) + " every " + std::to_string(cmd->fault.every)
            + " after " + std::to_string(cmd->fault.after));
        return true;
    case ControlCommand::Kind::Throttle:
        switch (cmd->throttleMode) {
        case ControlCommand::ThrottleMode::Held:
            m_unit.engine().holdThrottle(cmd->throttle);
            say("ok throttle " + std::to_string(static_cast<int>(cmd->throttle)));
            break;
        case ControlCommand::ThrottleMode::Sweep:
            m_unit.engine().holdThrottle(std::nullopt);
            m_unit.engine().setThrottleScript({});
            say("ok throttle sweep");
            break;
        case ControlCommand::ThrottleMode::Script:
            m_unit.engine().holdThrottle(std::nullopt);
            m_unit.engine().setThrottleScript(EngineModel::calibrationScript());
            say("ok throttle script");
            break;
        }
        return true;
    case ControlCommand::Kind::Probe:
        m_unit.engine().setProbe(cmd->probe);
        say("ok probe lag " + std::to_string(cmd->probe.lagMs) + " bias " + std::to_string(cmd->probe.biasMillivolts));
        return true;
    case ControlCommand::Kind::Replug: {
        std::string error;
        if (replug(error))
            say("ok replug " + m_slavePath);
        else
            say("error replug: " + error);
        return true;
    }
    case ControlCommand::Kind::Stats:
        say(statsLine());
        return true;
    case ControlCommand::Kind::Quit:
        say("ok quit");
        return false;
    }
    return true;
}

bool PtyServer::readStdin()
{
    char buf[256];
    const auto n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (n == 0)
        return false;  // whoever started us has gone
    m_stdinLine.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = m_stdinLine.find('\n')) != std::string::npos) {
        const std::string line = m_stdinLine.substr(0, nl);
        m_stdinLine.erase(0, nl + 1);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (!runCommand(line))
            return false;
    }
    return true;
}

int PtyServer::run(bool watchStdin, bool verbose)
{
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &mask, nullptr);
    const int sigfd = ::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    if (sigfd < 0) {
        std::fprintf(stderr, "vornsim-unit: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    bool stop = false;
    while (!stop) {
        flushDue(verbose);
        if (m_master >= 0 && m_unit.lineDown()) {
            flushDue(verbose);
            hangUp();
        }

        pollfd fds[3];
        nfds_t nfds = 0;
        fds[nfds++] = {sigfd, POLLIN, 0};
        const int stdinAt = watchStdin ? static_cast<int>(nfds) : -1;
        if (watchStdin)
            fds[nfds++] = {STDIN_FILENO, POLLIN, 0};
        const int masterAt = m_master >= 0 ? static_cast<int>(nfds) : -1;
        if (m_master >= 0)
            fds[nfds++] = {m_master, POLLIN, 0};

        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (const auto due = m_unit.nextOutputAt()) {
            const Micros wait = std::max<Micros>(0, *due - clock());
            timeout.tv_sec = static_cast<time_t>(wait / kSecond);
            timeout.tv_nsec = static_cast<long>((wait % kSecond) * 1000);
            timeoutPtr = &timeout;
        }
        const int ready = ::ppoll(fds, nfds, timeoutPtr, nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "vornsim-unit: poll: %s\n", std::strerror(errno));
            break;
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            while (::read(sigfd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            }
            stop = true;
        }
        if (stdinAt >= 0 && fds[stdinAt].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!readStdin())
                stop = true;
        }
        if (masterAt >= 0 && fds[masterAt].revents & POLLIN)
            readMaster(verbose);
        else if (masterAt >= 0 && fds[masterAt].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while we hold the slave ourselves; if it does, the line is gone, and
            // polling a dead master again would only spin.
            hangUp();
        }
    }
    ::close(sigfd);
    std::fprintf(stderr, "vornsim-unit: %s\n", statsLine().c_str());
    return 0;
}

}  // namespace vorn::sim
