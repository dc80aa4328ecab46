// The tool's serial path end to end: QtSerialLine, QtTimerFactory and LinkEngine, with real time,
// against vornsim-unit on a pseudo-terminal. No fixed sleeps: every wait is for a condition, with a
// generous limit.

#include "UnitProcess.h"
#include "link/LinkEngine.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <iostream>
#include <memory>

using namespace vorn;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kLimitMs = 5000;

// The unit's factory configuration, written out.
const Bytes kFactoryBlock = {
    0x01, 0x40, 0x32, 0x01, 0x0A, 0x0A, 0x1E, 0x00, 0xD8, 0xD8, 0xC4, 0xC4, 0xB0, 0xB0, 0x9C, 0x9C, 0x00,
    0x28, 0x5A, 0x96, 0x00, 0x46, 0x14, 0x6E, 0x28, 0x96, 0x46, 0xC8, 0x64, 0x14, 0x28, 0x0F, 0x2D, 0x03,
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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
        ev.linkState = [this](link::LinkState s, const std::string& reason) {
            if (s == link::LinkState::Lost) {
                ++lost;
                lostReason = reason;
            }
        };
        engine = std::make_unique<link::LinkEngine>(line, timers, std::move(ev));
        ASSERT_TRUE(engine->open(unit.path(), error)) << error;
        engine->startPolling();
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
    EXPECT_EQ(engine->state(), link::LinkState::Lost);
    EXPECT_FALSE(lostReason.empty());

    // A port that keeps failing after a hang-up would spin the event loop; a second of it shows.
    const double cpuBefore = cpuSeconds();
    QTest::qWait(1000);
    const double cpuUsed = cpuSeconds() - cpuBefore;
    EXPECT_EQ(lost, 1) << "reported once";
    EXPECT_LT(cpuUsed, 0.2) << "the process is idle after the loss";
    EXPECT_FALSE(line.isOpen());
    EXPECT_NE(unit.command("stats").find("hang-up=1"), std::string::npos);
}

// A session of the engine against the unit, long enough to see the numbers: 5 s by default,
// VORN_SOAK_SECONDS to change it. Clean, then with a burst of garbage instead of every 7th reply.
TEST_F(SerialPath, ASessionOfPollsIsAnsweredReplyForReply)
{
    const char* env = std::getenv("VORN_SOAK_SECONDS");
    const int seconds = env ? std::max(1, std::atoi(env)) : 5;
    QTest::qWait(seconds * 1000);
    quiesce();
    const auto s = engine->stats();
    std::cout << "clean session of " << seconds << " s: polls sent " << s.pollsSent << ", replies accepted "
              << s.pollRepliesAccepted << ", refused " << s.repliesRefused << "\n  unit: " << unit.command("stats")
              << "\n";
    EXPECT_GE(s.pollsSent, static_cast<std::uint64_t>(seconds * 4 - 2));
    EXPECT_EQ(s.pollRepliesAccepted, s.pollsSent);
    EXPECT_EQ(s.repliesRefused, 0u);

    EXPECT_EQ(unit.command("fault garbage 7").rfind("ok fault garbage", 0), 0u);
    engine->startPolling();
    QTest::qWait(seconds * 1000);
    quiesce();
    const auto g = engine->stats();
    std::cout << "session of " << seconds << " s with garbage for every 7th reply: polls sent "
              << g.pollsSent - s.pollsSent << ", replies accepted " << g.pollRepliesAccepted - s.pollRepliesAccepted
              << ", refused " << g.repliesRefused - s.repliesRefused << "\n  unit: " << unit.command("stats") << "\n";
    EXPECT_GT(g.repliesRefused, s.repliesRefused) << "garbage is refused";
    EXPECT_GT(g.pollRepliesAccepted - s.pollRepliesAccepted, (g.pollsSent - s.pollsSent) / 2)
        << "and the engine finds its feet again after it";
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
    // A shell starts the unit and is then killed outright: the unit must not be left behind.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" --ignore-stdin & echo $!; wait"),
                 QStringLiteral(VORNSIM_UNIT_PATH)});
    ASSERT_TRUE(shell.waitForStarted(kLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.canReadLine(); }, kLimitMs));
    const pid_t unitPid = shell.readLine().trimmed().toInt();
    ASSERT_GT(unitPid, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.canReadLine(); }, kLimitMs)) << "the unit printed its path";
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
