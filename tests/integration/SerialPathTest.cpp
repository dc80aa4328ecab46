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

#include <QTimer>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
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
