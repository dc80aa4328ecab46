// The tool's link engine talking to the simulated unit in memory, on the manual clock.

#include "UnitDriver.h"
#include "link/LinkEngine.h"
#include "support/ManualClock.h"
#include "support/SimPort.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::sim::testing;

namespace {

class EngineAgainstSimUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        link::LinkEvents ev;
        ev.liveValues = [this](std::uint8_t, std::uint8_t, std::uint8_t) { ++liveValues; };
        ev.configuration = [this](const model::ConfigBytes& b) { configs.emplace_back(b.begin(), b.end()); };
        ev.diagnostics = [this](const std::array<std::uint8_t, 34>& b) { diags.emplace_back(b.begin(), b.end()); };
        ev.linkState = [this](model::LinkState s, const std::string&) {
            if (s == model::LinkState::Lost)
                ++lost;
        };
        ev.emulationCode = [this](std::uint8_t byte) { return onEmulationCode(byte); };
        engine.setEvents(std::move(ev));
        std::string error;
        ASSERT_TRUE(engine.open("sim", error)) << error;
        engine.startPolling();
    }

    bool onEmulationCode(std::uint8_t byte)
    {
        const int code = byte & 0x7F;
        if (emulationCodes.empty() || emulationCodes.back() != code)
            emulationCodes.push_back(code);
        if (code == 5 || code == 7 || code == 10 || code == 21) {
            engine.setEmulationActive(false);
            engine.readConfigurationAfterEmulation();
            return code == 7 || code == 10;
        }
        return true;
    }

    void advanceMs(std::int64_t ms) { clock.advance(ms); }

    vorn::testing::ManualClock clock;
    sim::SimUnit unit{1};
    vorn::testing::SimPort port{unit, clock};
    link::LinkEngine engine{port, clock};

    int liveValues = 0;
    int lost = 0;
    std::vector<Bytes> configs;
    std::vector<Bytes> diags;
    std::vector<int> emulationCodes;
};

}  // namespace

TEST_F(EngineAgainstSimUnit, EveryPollOfTenSecondsIsAnsweredAndAccepted)
{
    advanceMs(10'010);  // the fortieth poll goes out at 10 s, its reply comes 7 ms later
    const auto& s = engine.stats();
    EXPECT_EQ(s.pollsSent, 40u);
    EXPECT_EQ(s.pollRepliesAccepted, 40u);
    EXPECT_EQ(s.repliesRefused, 0u);
    EXPECT_EQ(liveValues, 40);
    EXPECT_EQ(unit.counters().framesUnderstood, 40u);
}

TEST_F(EngineAgainstSimUnit, ReadsTheFactoryConfiguration)
{
    advanceMs(300);
    engine.readConfiguration();
    advanceMs(100);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0], kFactoryBlock);
    EXPECT_TRUE(engine.isPolling());
}

TEST_F(EngineAgainstSimUnit, SendsABlockWritesARegisterAndReadsBothBack)
{
    advanceMs(300);
    model::ConfigBytes block{};
    std::copy(kFactoryBlock.begin(), kFactoryBlock.end(), block.begin());
    block[6] = 25;
    // Each operation comes between two polls, as a click would; one that coincides with a poll
    // meets its reply on the line, which is the protocol's own race and not what this test is about.
    engine.sendConfiguration(block);
    advanceMs(200);
    engine.queueRegisterWrite(17, 44);
    advanceMs(200);
    engine.readConfiguration();
    advanceMs(100);
    ASSERT_EQ(configs.size(), 1u);
    Bytes expected = kFactoryBlock;
    expected[6] = 25;
    expected[17] = 44;
    EXPECT_EQ(configs[0], expected);
}

TEST_F(EngineAgainstSimUnit, ReadsTheDiagnosticsRecord)
{
    advanceMs(300);
    engine.readDiagnostics();
    advanceMs(100);
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].front(), 0x02);
    EXPECT_EQ(diags[0][1], 23) << "version";
    EXPECT_EQ(diags[0].back(), 0x03);
}

TEST_F(EngineAgainstSimUnit, ShortRepliesAreRefusedUntilTheFaultEnds)
{
    advanceMs(1'000);
    unit.setFault({.fault = sim::Fault::ShortReply});
    const auto acceptedBefore = engine.stats().pollRepliesAccepted;
    engine.readConfiguration();
    advanceMs(2'000);
    EXPECT_TRUE(configs.empty());
    // Only the poll reply already on its way when the fault began is taken; the request waited for it.
    EXPECT_LE(engine.stats().pollRepliesAccepted, acceptedBefore + 1);
    EXPECT_GE(engine.stats().repliesRefused, 5u);

    unit.setFault({});
    advanceMs(1'000);
    EXPECT_GE(engine.stats().pollRepliesAccepted, acceptedBefore + 3);
}

TEST_F(EngineAgainstSimUnit, AnEmulationRunEndsItsReadOutAndTheConfigurationComesBack)
{
    unit.forceEmulationFinal(5);
    advanceMs(300);
    engine.sendCommand(0x70);
    engine.setEmulationActive(true);
    advanceMs(10'000);
    EXPECT_EQ(emulationCodes, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(engine.emulationActive());
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ((configs[0][7] >> 1) & 0b11, 0b01) << "LAMST now says \"stała\"";
    EXPECT_TRUE(engine.isPolling());
}

TEST_F(EngineAgainstSimUnit, AHangUpIsReportedOnceAndEverythingFallsSilent)
{
    advanceMs(1'000);
    unit.setFault({.fault = sim::Fault::HangUp});
    advanceMs(1'000);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(port.failuresReported, 1);
    EXPECT_EQ(engine.state(), model::LinkState::Lost);
    const auto written = port.written.size();
    advanceMs(5'000);
    EXPECT_EQ(port.written.size(), written) << "nothing is written to a line that has gone";
    EXPECT_EQ(clock.activeTimers(), 0);
    EXPECT_EQ(lost, 1);
}

TEST_F(EngineAgainstSimUnit, RepliesWithAPauseInsideAreRefusedWhenTheUnitWakesLate)
{
    advanceMs(1'000);
    unit.setFault({.fault = sim::Fault::PauseInReply});
    const auto acceptedBefore = engine.stats().pollRepliesAccepted;
    // Each poll goes out, then nothing runs for 400 ms (the unit's first half was due 1.5 ms after
    // the poll, so the whole reply is overdue when it wakes): its pause must still reach the line.
    for (int i = 0; i < 20; ++i) {
        const auto polls = engine.stats().pollsSent;
        while (engine.stats().pollsSent == polls)
            advanceMs(1);
        clock.stall(400);
        advanceMs(1);
    }
    // At most the poll reply already on its way when the fault began.
    EXPECT_LE(engine.stats().pollRepliesAccepted, acceptedBefore + 1);
    EXPECT_GE(engine.stats().repliesRefused, 10u);
}
