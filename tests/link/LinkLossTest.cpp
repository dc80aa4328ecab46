/*
 * Covers the engine losing its port while polling, losing it with a reply half read and a write
 * waiting, and being asked for work with no port open. The port is made to fail, the clock runs
 * on, and the recorded states and frames show what survived.
 */
#include "EngineFixture.h"

using namespace vorn::testing;
using vorn::model::LinkState;

using LinkLoss = EngineFixture;

TEST_F(LinkLoss, AFailingPortIsClosedAndReportedOnceAndPollingStops)
{
    struct Case {
        const char* what;
        std::function<void(EngineFixture&)> breakIt;
    };
    const Case cases[] = {
        {"read error", [](EngineFixture& f) { f.port.fail("port zmizel"); }},
        {"repeated errors", [](EngineFixture& f) {
             f.port.fail("port zmizel");
             f.port.fail("port zmizel");
             f.port.fail("port zmizel");
         }},
        {"write refused", [](EngineFixture& f) { f.port.failWrites = true; }},
    };
    // One engine serves all the cases, so each round also shows that a lost link can be opened
    // again.
    for (const auto& c : cases) {
        states.clear();
        port.failWrites = false;
        openAndPoll(250);
        clock.advance(250);
        takeFrames();
        c.breakIt(*this);
        // A refused write shows only when the engine next writes, here at the following poll tick.
        // 2000 ms spans eight intervals, so a poll timer left running would show too.
        clock.advance(2000);
        ASSERT_EQ(states.size(), 2u) << c.what;
        EXPECT_EQ(states[0].first, LinkState::Open);
        EXPECT_EQ(states[1].first, LinkState::Lost) << c.what;
        EXPECT_FALSE(states[1].second.empty()) << c.what << ": the reason is given";
        EXPECT_FALSE(port.isOpen()) << c.what;
        EXPECT_FALSE(engine.isPolling()) << c.what;
        EXPECT_EQ(clock.activeTimers(), 0) << c.what << ": nothing keeps running";
        EXPECT_TRUE(takeFrames().empty()) << c.what;
    }
}

TEST_F(LinkLoss, ALostLinkDropsAHalfReadReplyAndPendingWorkAndReconnectingResumesPolling)
{
    openAndPoll(250);
    clock.advance(250);
    takeFrames();
    port.deliver({0x02, 1});
    engine.queueRegisterWrite(21, 5);  // waits behind the open read
    port.fail("hang-up");
    clock.advance(1000);
    EXPECT_TRUE(live.empty());
    EXPECT_TRUE(takeFrames().empty());
    std::string err;
    ASSERT_TRUE(engine.open("COM2", err));
    engine.startPolling();
    clock.advance(250);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
    // Had the two old bytes been kept, the first six would read 02 01 02 04 05 06, which lacks the
    // 0x03 trail, and no live value would come.
    port.deliver(pollReply(4, 5, 6));
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].tps, 4);
}

TEST_F(LinkLoss, OperationsWithoutAnOpenPortSendNothingAndSaySo)
{
    engine.readConfiguration();
    engine.queueRegisterWrite(8, 1);
    engine.sendCommand(0x50);
    // Each of the three calls is reported at once, without the clock moving.
    EXPECT_EQ(notConnected, 3);
    EXPECT_TRUE(port.written.empty());
}
