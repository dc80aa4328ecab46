// The tool's serial path end to end: QtSerialLine, QtTimerFactory and LinkEngine, with real time,
// against vornsim-unit on a pseudo-terminal, and the line settings the tool leaves on it. No fixed
// sleeps and no rates: every wait is for a condition, with a generous limit.

#include "UnitProcess.h"
#include "link/LinkEngine.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <map>
#include <memory>
#include <optional>

using namespace vorn;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kLimitMs = 5000;

// The unit's factory configuration, written out.
const Bytes kFactoryBlock = {
    0x01, 0x40, 0x32, 0x01, 0x0A, 0x0A, 0x1E, 0x00, 0xD8, 0xD8, 0xC4, 0xC4, 0xB0, 0xB0, 0x9C, 0x9C, 0x00,
    0x28, 0x5A, 0x96, 0x00, 0x46, 0x14, 0x6E, 0x28, 0x96, 0x46, 0xC8, 0x64, 0x14, 0x28, 0x0F, 0x2D, 0x03,
};

// The settings this process asked for, by descriptor, in order: a pseudo-terminal keeps 8 data bits
// and no parity whatever it is asked (Linux forces them), so those two are checked in every request
// the tool made.
std::map<int, std::vector<termios>> g_askedSettings;

}  // namespace

// Every tcsetattr() of this process, QSerialPort's included, is noted on its way to the C library.
extern "C" int tcsetattr(int fd, int action, const termios* settings)
{
    using Real = int (*)(int, int, const termios*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "tcsetattr"));
    if (settings)
        g_askedSettings[fd].push_back(*settings);
    return real(fd, action, settings);
}

namespace {

// When the bytes of the tool's line went into the pseudo-terminal, by the system's clock: the
// moment they left the tool, whatever its engine believed. Noted for the descriptor in g_lineFd.
struct LineWrite {
    std::chrono::steady_clock::time_point at;
    std::vector<std::uint8_t> bytes;
};
std::atomic<int> g_lineFd{-1};
std::mutex g_lineWritesMutex;
std::vector<LineWrite> g_lineWrites;

}  // namespace

// Every write() of this process (QSerialPort's included) on its way to the C library; the line's
// are noted.
extern "C" ssize_t write(int fd, const void* data, size_t n)
{
    using Real = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "write"));
    const ssize_t written = real(fd, data, n);
    if (written > 0 && fd == g_lineFd.load()) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        const std::lock_guard lock(g_lineWritesMutex);
        g_lineWrites.push_back({std::chrono::steady_clock::now(), {b, b + written}});
    }
    return written;
}

namespace {

// Sets the pseudo-terminal to everything the line must not be (4800 baud, two stop bits, hardware
// and software flow control; it keeps 8 data bits and no parity whatever it is asked), so that
// what the tool sets shows: the unit's side starts it raw at 9600.
bool spoilLineSettings(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios t{};
    bool ok = ::tcgetattr(fd, &t) == 0;
    ::cfsetispeed(&t, B4800);
    ::cfsetospeed(&t, B4800);
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF;
    ok = ok && ::tcsetattr(fd, TCSANOW, &t) == 0;
    ::close(fd);
    return ok;
}

// The descriptor by which the tool has the line open, found among this process's own by the path
// it leads to.
std::optional<int> openLineDescriptor(const std::string& path)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return std::nullopt;
    std::optional<int> found;
    while (const dirent* e = ::readdir(dir)) {
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const auto n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path)
            found = std::atoi(e->d_name);
    }
    ::closedir(dir);
    return found;
}

class SerialPath : public ::testing::Test {
protected:
    void SetUp() override { startWith({}); }

    void startWith(const QStringList& args)
    {
        std::string error;
        ASSERT_TRUE(unit.start(args, error)) << error;
        link::LinkEvents ev;
        ev.liveValues = [this](std::uint8_t tps, std::uint8_t lambda, std::uint8_t position) {
            ++liveValues;
            lastLive = {tps, lambda, position};
        };
        ev.configuration = [this](const model::ConfigBytes& b) { configs.emplace_back(b.begin(), b.end()); };
        ev.diagnostics = [this](const std::array<std::uint8_t, 34>& b) { diags.emplace_back(b.begin(), b.end()); };
        ev.linkState = [this](model::LinkState s, const std::string& reason) {
            if (s == model::LinkState::Lost) {
                ++lost;
                lostReason = reason;
            }
        };
        engine = std::make_unique<link::LinkEngine>(line, timers, std::move(ev));
        ASSERT_TRUE(spoilLineSettings(unit.path())) << unit.path();
        g_askedSettings.clear();
        ASSERT_TRUE(engine->open(unit.path(), error)) << error;
        expectLineSettings();
        engine->startPolling();
    }

    // 9600 baud, 8 data bits, no parity, one stop bit, no flow control of either kind: as the line
    // has them once the tool has opened it, and 8 data bits and no parity in every request the tool
    // made of it on the way.
    void expectLineSettings()
    {
        const auto fd = openLineDescriptor(unit.path());
        ASSERT_TRUE(fd.has_value()) << "no descriptor of this process leads to " << unit.path();
        termios t{};
        ASSERT_EQ(::tcgetattr(*fd, &t), 0);
        EXPECT_EQ(::cfgetispeed(&t), speed_t{B9600});
        EXPECT_EQ(::cfgetospeed(&t), speed_t{B9600});
        EXPECT_EQ(t.c_cflag & CSTOPB, 0u) << "one stop bit";
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << "no hardware flow control";
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u) << "no XON/XOFF";
        const auto& asked = g_askedSettings[*fd];
        ASSERT_FALSE(asked.empty()) << "the tool never set the line";
        for (const termios& a : asked) {
            EXPECT_EQ(a.c_cflag & CSIZE, tcflag_t{CS8});
            EXPECT_EQ(a.c_cflag & PARENB, 0u) << "no parity";
        }
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
        EXPECT_EQ(t.c_cflag & PARENB, 0u);
    }

    void TearDown() override
    {
        if (engine)
            engine->close();
        engine.reset();
        EXPECT_EQ(unit.stop(), 0) << "the unit ends cleanly when its standard input closes";
    }

    // Stops the poll and waits until the last poll has its answer, so that the next request does
    // not meet a poll reply still on the line (the protocol cannot tell the two apart).
    void quiesce()
    {
        engine->stopPolling();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                const auto& s = engine->stats();
                return !engine->readInProgress() && s.pollRepliesAccepted + s.repliesRefused >= s.pollsSent;
            },
            kLimitMs));
    }

    bool waitFor(const std::function<bool()>& condition, int limitMs = kLimitMs)
    {
        return QTest::qWaitFor(condition, limitMs);
    }

    Bytes readConfiguration()
    {
        quiesce();
        const auto before = configs.size();
        engine->readConfiguration();
        if (!waitFor([&] { return configs.size() > before; }))
            return {};
        return configs.back();
    }

    integration::UnitProcess unit;
    link::QtSerialLine line;
    link::QtTimerFactory timers;
    std::unique_ptr<link::LinkEngine> engine;

    int liveValues = 0;
    std::array<std::uint8_t, 3> lastLive{};
    int lost = 0;
    std::string lostReason;
    std::vector<Bytes> configs;
    std::vector<Bytes> diags;
};

}  // namespace

TEST_F(SerialPath, LiveValuesArriveWhileThePollRuns)
{
    ASSERT_TRUE(waitFor([this] { return liveValues >= 8; }));
    quiesce();
    const auto& s = engine->stats();
    EXPECT_EQ(s.repliesRefused, 0u);
    EXPECT_EQ(s.pollRepliesAccepted, s.pollsSent);
    EXPECT_GT(lastLive[0], 0) << "a throttle reading";
    EXPECT_EQ(unit.command("stats").find("stats "), 0u);
}

TEST_F(SerialPath, ReadsTheFactoryConfiguration)
{
    EXPECT_EQ(readConfiguration(), kFactoryBlock);
    const auto accepted = engine->stats().pollRepliesAccepted;
    EXPECT_TRUE(waitFor([&] { return engine->stats().pollRepliesAccepted > accepted + 2; })) << "the poll resumes";
}

TEST_F(SerialPath, SendsTheBlockAndReadsItBack)
{
    Bytes sent = kFactoryBlock;
    for (std::size_t i = 21; i <= 28; ++i)
        sent[i] = static_cast<std::uint8_t>(i * 5);  // new position limits
    sent[4] = 0x02;                                  // a framing byte value inside the block
    model::ConfigBytes block{};
    std::copy(sent.begin(), sent.end(), block.begin());
    quiesce();
    engine->sendConfiguration(block);
    ASSERT_TRUE(waitFor([this] { return !engine->secondStagePending(); }));
    EXPECT_EQ(readConfiguration(), sent);
}

TEST_F(SerialPath, WritesOneRegister)
{
    engine->queueRegisterWrite(18, 0x64);  // TPSMaly := 100
    ASSERT_TRUE(waitFor([this] { return !engine->secondStagePending(); }));
    Bytes expected = kFactoryBlock;
    expected[18] = 0x64;
    EXPECT_EQ(readConfiguration(), expected);
}

TEST_F(SerialPath, StoresToEepromAndLoadsItBack)
{
    engine->queueRegisterWrite(17, 77);
    ASSERT_TRUE(waitFor([this] { return !engine->secondStagePending(); }));
    engine->storeToEeprom(0x41);  // STAVJ with bit 6 set and bit 7 clear
    engine->queueRegisterWrite(17, 99);
    ASSERT_TRUE(waitFor([this] { return !engine->secondStagePending(); }));
    ASSERT_EQ(readConfiguration()[17], 99) << "RAM holds the later write";

    engine->sendCommand(0x60);  // EEPROM -> RAM
    Bytes expected = kFactoryBlock;
    expected[1] = 0x41;
    expected[17] = 77;
    EXPECT_TRUE(waitFor([&] { return readConfiguration() == expected; }));
}

TEST_F(SerialPath, ReadsTheDiagnosticsRecord)
{
    quiesce();
    engine->readDiagnostics();
    ASSERT_TRUE(waitFor([this] { return !diags.empty(); }));
    const auto& d = diags.front();
    EXPECT_EQ(d.front(), 0x02);
    EXPECT_EQ(d.back(), 0x03);
    EXPECT_EQ(d[1], 23) << "version";
    EXPECT_EQ(d[2], 7) << "model";
    EXPECT_EQ(d[3], 19) << "made in 2019";
}

TEST_F(SerialPath, AShortReplyIsRefusedWhenTheLineFallsSilent)
{
    quiesce();
    EXPECT_EQ(unit.command("fault short-reply"), "ok fault short-reply every 1 after 0");
    const auto refusedBefore = engine->stats().repliesRefused;
    engine->readDiagnostics();
    ASSERT_TRUE(waitFor([&] { return engine->stats().repliesRefused > refusedBefore; }));
    EXPECT_TRUE(diags.empty());
    EXPECT_TRUE(engine->isPolling()) << "the poll resumes after the refused reply";

    quiesce();
    EXPECT_EQ(unit.command("fault none"), "ok fault none every 1 after 0");
    const auto accepted = engine->stats().pollRepliesAccepted;
    engine->startPolling();
    EXPECT_TRUE(waitFor([&] { return engine->stats().pollRepliesAccepted >= accepted + 3; }));
}

TEST_F(SerialPath, AHangUpIsReportedOnceAndLeavesTheProcessIdle)
{
    ASSERT_TRUE(waitFor([this] { return liveValues >= 2; }));
    EXPECT_EQ(unit.command("fault hang-up").rfind("ok fault hang-up", 0), 0u);
    ASSERT_TRUE(waitFor([this] { return lost > 0; }));
    EXPECT_EQ(engine->state(), model::LinkState::Lost);
    EXPECT_FALSE(lostReason.empty());

    // A port left open after a hang-up reports a failure again and again and spins the event
    // loop: it is closed at the first one, and nothing queued behind the loss reports or writes.
    EXPECT_FALSE(line.isOpen());
    const auto written = engine->stats().framesWritten;
    bool drained = false;
    QTimer::singleShot(0, [&drained] { drained = true; });
    ASSERT_TRUE(waitFor([&drained] { return drained; }));
    EXPECT_EQ(lost, 1) << "reported once";
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(engine->isPolling());
    EXPECT_EQ(engine->stats().framesWritten, written) << "nothing is written to a lost line";
    EXPECT_NE(unit.command("stats").find("hang-up=1"), std::string::npos);
}

// A session of polls against the unit: every one answered and accepted on a clean line; then with
// garbage instead of every 7th reply, refused, and the engine finds its feet again after it.
// Counted in polls, not in seconds: how fast they go is for bench/ and the soak to say.
TEST_F(SerialPath, ASessionOfPollsIsAnsweredReplyForReply)
{
    constexpr std::uint64_t kPolls = 28;  // four garbage replies in the second half
    constexpr int kSessionLimitMs = 60'000;
    ASSERT_TRUE(waitFor([this] { return engine->stats().pollsSent >= kPolls; }, kSessionLimitMs));
    quiesce();
    const auto s = engine->stats();
    std::cout << "clean session: polls sent " << s.pollsSent << ", replies accepted " << s.pollRepliesAccepted
              << ", refused " << s.repliesRefused << "\n  unit: " << unit.command("stats") << "\n";
    EXPECT_EQ(s.pollRepliesAccepted, s.pollsSent);
    EXPECT_EQ(s.repliesRefused, 0u);

    EXPECT_EQ(unit.command("fault garbage 7").rfind("ok fault garbage", 0), 0u);
    engine->startPolling();
    ASSERT_TRUE(waitFor([&] { return engine->stats().pollsSent >= s.pollsSent + kPolls; }, kSessionLimitMs));
    quiesce();
    const auto g = engine->stats();
    std::cout << "session with garbage for every 7th reply: polls sent " << g.pollsSent - s.pollsSent
              << ", replies accepted " << g.pollRepliesAccepted - s.pollRepliesAccepted << ", refused "
              << g.repliesRefused - s.repliesRefused << "\n  unit: " << unit.command("stats") << "\n";
    const std::string unitStats = unit.command("stats");
    EXPECT_TRUE(unitStats.find("garbage=") != std::string::npos && unitStats.find("garbage=0") == std::string::npos)
        << "the unit sent garbage: " << unitStats;
    EXPECT_GT(g.repliesRefused, s.repliesRefused) << "garbage is refused";
    EXPECT_GE(g.pollRepliesAccepted - s.pollRepliesAccepted, kPolls - 4 * 2)
        << "and the engine finds its feet again after it: a garbage reply costs at most the next one";
}

namespace {

// The unit logs every chunk it reads with the time it read it (--verbose): the line as the unit
// saw it.
class SerialPathSeenByTheUnit : public SerialPath {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        unit.setErrorLog(logPath());
        startWith({QStringLiteral("--verbose")});
    }
    [[nodiscard]] QString logPath() const { return folder.filePath(QStringLiteral("unit.log")); }

    // Every byte the unit received, with the unit's time for it.
    [[nodiscard]] std::vector<integration::ByteIn> bytesIn() const { return integration::bytesReceived(logPath()); }

    QTemporaryDir folder;
};

}  // namespace

// QSerialPort keeps written bytes until the event loop runs. When the thread is busy right after
// "Odeslat do ŘJ" (a repaint, a slow handler), bytes left that way would go out late, the block
// right behind them. Only lower bounds are checked: how much later the block comes is the machine's.
//  - By the system's clock, when the tool's write() put the bytes into the pseudo-terminal (that
//    is when they leave a pseudo-terminal's sender): the block at least 50 ms after 0xEE.
//  - By the simulated unit's own time stamps of what it read: the same, less the unit's lateness
//    in reading (it is a process of its own on a shared machine; seen up to 2 ms late at a load
//    average of 10); a block that came right behind its command shows there as 0 ms.
TEST_F(SerialPathSeenByTheUnit, TheBlockReachesTheUnitNoSoonerThan50MsAfterItsCommandEvenOnABusyThread)
{
    constexpr double kUnitReadingLatenessMs = 10.0;
    const auto fd = openLineDescriptor(unit.path());
    ASSERT_TRUE(fd.has_value());
    {
        const std::lock_guard lock(g_lineWritesMutex);
        g_lineWrites.clear();
    }
    g_lineFd = *fd;
    const int busyAfterTheClickMs[] = {0, 30, 80};  // 80: past the time the second stage was due
    for (const int busyMs : busyAfterTheClickMs) {
        Bytes sent = kFactoryBlock;
        sent[21] = static_cast<std::uint8_t>(0x40 + busyMs);  // each send a block of its own
        model::ConfigBytes block{};
        std::copy(sent.begin(), sent.end(), block.begin());
        quiesce();
        engine->sendConfiguration(block);
        if (busyMs > 0)
            QThread::msleep(static_cast<unsigned long>(busyMs));  // no event runs meanwhile
        ASSERT_TRUE(waitFor([this] { return !engine->secondStagePending(); })) << busyMs;
        ASSERT_EQ(readConfiguration(), sent) << "the unit took the block (busy " << busyMs << " ms)";
    }
    g_lineFd = -1;

    // By the system's clock: every byte written with the time of its write().
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::uint8_t>> out;
    {
        const std::lock_guard lock(g_lineWritesMutex);
        for (const LineWrite& w : g_lineWrites)
            for (const auto b : w.bytes)
                out.emplace_back(w.at, b);
    }
    int sends = 0;
    for (std::size_t i = 0; i + 3 < out.size(); ++i) {
        if (out[i].second != 0x02 || out[i + 1].second != 0xEE || out[i + 2].second != 0x03)
            continue;
        ASSERT_EQ(out[i + 3].second, 0x01) << "the block follows its command, nothing between";
        const double gapMs = std::chrono::duration<double, std::milli>(out[i + 3].first - out[i + 2].first).count();
        std::cout << "send " << sends << ", written: the block " << gapMs << " ms after 0xEE\n";
        EXPECT_GE(gapMs, 50.0) << "the thread busy for " << busyAfterTheClickMs[sends] << " ms after the click";
        ++sends;
    }
    EXPECT_EQ(sends, 3);

    // By the unit's stamps.
    const auto in = bytesIn();
    sends = 0;
    for (std::size_t i = 0; i + 3 < in.size(); ++i) {
        if (in[i].byte != 0x02 || in[i + 1].byte != 0xEE || in[i + 2].byte != 0x03)
            continue;
        ASSERT_EQ(in[i + 3].byte, 0x01) << "the block follows its command, nothing between";
        const double gapMs = in[i + 3].atMs - in[i + 2].atMs;
        std::cout << "send " << sends << ", read by the unit: the block " << gapMs << " ms after 0xEE\n";
        EXPECT_GE(gapMs, 50.0 - kUnitReadingLatenessMs)
            << "the thread busy for " << busyAfterTheClickMs[sends] << " ms after the click";
        ++sends;
    }
    EXPECT_EQ(sends, 3);
}

// The queued-byte count of the real port on a pseudo-terminal whose other end reads nothing yet:
// what the system could not take stays in QSerialPort, and the count sees it. A pseudo-terminal's
// driver reports none of what it holds itself, so the count is a lower bound of what has not
// reached the other end: more than 0, at most what was written less what already waits there.
// Once the other end reads, the port says its bytes moved on, and everything arrives in order.
TEST(RealPortQueue, CountsWhatTheSystemCouldNotTakeYetAsALowerBound)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    char name[128] = {};
    ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(master, &t), 0);
    ::cfmakeraw(&t);
    ASSERT_EQ(::tcsetattr(master, TCSANOW, &t), 0);

    link::QtSerialLine line;
    int moved = 0;
    line.onQueueMoved = [&moved] { ++moved; };
    std::string error;
    ASSERT_TRUE(line.open(name, error)) << error;
    EXPECT_EQ(line.bytesQueued(), 0u);

    // 64 KiB in blocks of 34, far more than a pseudo-terminal holds.
    Bytes sent;
    for (int i = 0; i < 2000; ++i) {
        Bytes frame(34, static_cast<std::uint8_t>(i));
        frame.front() = 0x01;
        frame.back() = 0x03;
        ASSERT_TRUE(line.write(frame));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    int waiting = 0;
    ASSERT_EQ(::ioctl(master, FIONREAD, &waiting), 0);
    const std::size_t queued = line.bytesQueued();
    std::cout << "written " << sent.size() << ", waiting at the other end " << waiting << ", counted as queued "
              << queued << "\n";
    EXPECT_GT(queued, 0u) << "QSerialPort holds what the system would not take";
    EXPECT_LE(queued, sent.size() - static_cast<std::size_t>(waiting));

    // The other end reads; the port hands on the rest as the event loop runs.
    Bytes got;
    const auto drain = [&] {
        std::uint8_t buf[4096];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
            got.insert(got.end(), buf, buf + n);
        return got.size() >= sent.size() && line.bytesQueued() == 0;
    };
    ASSERT_TRUE(QTest::qWaitFor(drain, kLimitMs)) << got.size() << " of " << sent.size();
    EXPECT_EQ(got, sent);
    EXPECT_GT(moved, 0) << "the port said its held bytes moved on";
    line.close();
    ::close(master);
}

TEST(VornsimUnitProcess, DescribesItsOptionsAndRefusesUnknownOnes)
{
    QProcess help;
    help.start(QStringLiteral(VORNSIM_UNIT_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(kLimitMs));
    EXPECT_EQ(help.exitCode(), 0);
    const auto text = help.readAllStandardOutput();
    for (const char* option : {"--fault", "--baud", "--seed", "pause-in-reply", "hang-up"})
        EXPECT_TRUE(text.contains(option)) << option;

    QProcess bad;
    bad.start(QStringLiteral(VORNSIM_UNIT_PATH), {QStringLiteral("--fault"), QStringLiteral("lightning")});
    ASSERT_TRUE(bad.waitForFinished(kLimitMs));
    EXPECT_EQ(bad.exitCode(), 2);
}

TEST(VornsimUnitProcess, EndsWhenItsParentDies)
{
    // A shell starts the unit and is then killed outright: the unit must not be left behind. The
    // shell's line with the unit's pid and the unit's line with its path share one pipe in either
    // order, so the pid line is marked.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" --ignore-stdin & echo \"unit-pid $!\"; wait"),
                 QStringLiteral(VORNSIM_UNIT_PATH)});
    ASSERT_TRUE(shell.waitForStarted(kLimitMs));
    pid_t unitPid = 0;
    bool pathSeen = false;
    const auto bothLines = [&] {
        while (shell.canReadLine()) {
            const QByteArray line = shell.readLine().trimmed();
            if (line.startsWith("unit-pid "))
                unitPid = line.mid(9).toInt();
            else if (line.startsWith("/dev/"))
                pathSeen = true;
        }
        return unitPid != 0 && pathSeen;
    };
    ASSERT_TRUE(QTest::qWaitFor(bothLines, kLimitMs)) << "pid " << unitPid << ", the unit printed its path: " << pathSeen;
    ASSERT_GT(unitPid, 0);
    shell.kill();
    ASSERT_TRUE(shell.waitForFinished(kLimitMs));
    const auto gone = [unitPid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(unitPid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const auto fields = stat.readAll().split(' ');
        return fields.size() > 2 && fields[2] == "Z";  // ended, not yet reaped by its new parent
    };
    EXPECT_TRUE(QTest::qWaitFor(gone, kLimitMs));
}
