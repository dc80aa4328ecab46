// An emulation starts with its command, not with the click: a poll reply that was on its way or
// being read when the technician asked for the emulation is a poll reply, never its first state.

#include "EngineFixture.h"

using namespace vorn::testing;

namespace {

using EmulationStart = EngineFixture;

TEST_F(EmulationStart, APollReplyOnItsWayWhenTheEmulationIsAskedForIsALiveReading)
{
    struct Case {
        const char* what;
        int replyBeginsAfterClickMs;  // negative: the first bytes came before the click
    };
    const Case cases[] = {
        {"half read", -1},
        {"not begun yet", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live.clear();
        emulationCodes.clear();
        openAndPoll(250);
        clock.advance(250);
        ASSERT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
        const Bytes reply = pollReply(10, 20, 30, 0x05);
        if (c.replyBeginsAfterClickMs < 0)
            port.deliver(Bytes(reply.begin(), reply.begin() + 3));
        engine.startEmulation(0x70);
        EXPECT_TRUE(engine.emulationStarting());
        EXPECT_FALSE(engine.emulationActive());
        EXPECT_TRUE(takeFrames().empty()) << "the command waits for the reply on its way";

        if (c.replyBeginsAfterClickMs < 0) {
            clock.advance(2);
            port.deliver(Bytes(reply.begin() + 3, reply.end()));
        } else {
            clock.advance(c.replyBeginsAfterClickMs);
            port.deliver(reply);
        }
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0].tps, 10);
        EXPECT_TRUE(emulationCodes.empty()) << "code 5 would have ended the emulation at once";
        EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x70, 0x03})});
        EXPECT_TRUE(engine.emulationActive());

        // From the command on, poll replies are emulation states.
        clock.advance(250);
        ASSERT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
        port.deliver(pollReply(10, 20, 30, 0x02));
        EXPECT_EQ(emulationCodes, std::vector<int>{0x02});
        EXPECT_EQ(live.size(), 1u);
        engine.stopEmulation();
        engine.close();
    }
}

TEST_F(EmulationStart, OnAQuietLineTheCommandGoesAtOnceAndAStopBeforeItWentReadsNoStates)
{
    openAndPoll(250);
    clock.advance(100);
    engine.startEmulation(0x71);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x71, 0x03})});
    EXPECT_TRUE(engine.emulationActive());
    engine.stopEmulation();

    // Asked for while a poll reply is being read, stopped before the command could go.
    clock.advance(250);
    takeFrames();
    port.deliver(Bytes{0x02, 0x01});
    engine.startEmulation(0x70);
    engine.stopEmulation();
    port.deliver(Bytes{0x02, 0x03, 0x00, 0x03});
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x70, 0x03})}) << "the click to start was made";
    EXPECT_FALSE(engine.emulationActive());
    clock.advance(250);
    port.deliver(pollReply(1, 2, 3, 0x02));
    EXPECT_TRUE(emulationCodes.empty());
    EXPECT_EQ(live.size(), 2u);
}

}  // namespace
