// The unit needs 50 ms of silence between the first and the second stage of a send. Writing only
// queues the bytes; at 9600 baud, 8N1, a byte takes ten bit times to leave, so the 50 ms count from
// when the frame (and anything queued before it) has left the line.

#include "EngineFixture.h"

using namespace vorn::testing;
using vorn::link::LinkEngine;

namespace {

using LineTime = EngineFixture;

TEST(LineTimeMs, TenBitTimesAByteAt9600BaudRoundedUpToAWholeMillisecond)
{
    const std::pair<std::size_t, int> cases[] = {
        {0, 0}, {1, 2}, {3, 4}, {5, 6}, {6, 7}, {34, 36}, {96, 100}, {960, 1000},
    };
    for (const auto& [bytes, ms] : cases)
        EXPECT_EQ(LinkEngine::lineTimeMs(bytes), ms) << bytes << " bytes";
}

TEST_F(LineTime, TheLineHoldsAWrittenFrameForItsLineTime)
{
    openAndPoll(250);
    clock.advance(250);  // a poll: three bytes
    EXPECT_EQ(port.bytesQueued(), 3u);
    clock.advance(3);
    EXPECT_EQ(port.bytesQueued(), 1u) << "3 ms is 2.88 bytes";
    clock.advance(1);
    EXPECT_EQ(port.bytesQueued(), 0u);
}

TEST_F(LineTime, TheSecondStageCountsFromWhenTheFrameBeforeItHasLeftTheLine)
{
    struct Case {
        const char* what;
        int clickAfterPollMs;  // the poll went out this long before the click
        bool block;            // 0xEE and the block, or a register write
        int secondStageAt;     // ms after the click
    };
    const Case cases[] = {
        // 0xEE is three bytes, 3.125 ms on the line.
        {"0xEE on a quiet line", 100, true, 54},
        {"0xEE right behind a poll", 0, true, 57},  // six bytes queued: 6.25 ms
        {"register write on a quiet line", 100, false, 50},
        {"register write as a poll leaves", 0, false, 54},
        {"register write 2 ms after a poll", 2, false, 53},  // two bytes still to go: 2.08 ms
    };
    vorn::model::ConfigBlock b;
    b.setReg(4, 0xA4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openAndPoll(250);
        clock.advance(250);
        ASSERT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
        port.deliverAfter(10, pollReply(1, 2, 3));  // answered; the request must not wait for it
        clock.advance(c.clickAfterPollMs);
        const auto t0 = clock.now();
        if (c.block)
            engine.sendConfiguration(b.bytes());
        else
            engine.queueRegisterWrite(17, 0x80);
        const std::size_t firstStage = c.block ? 1 : 0;
        clock.advance(c.secondStageAt - 1);
        EXPECT_EQ(port.written.size(), firstStage) << "nothing at " << c.secondStageAt - 1 << " ms";
        clock.advance(1);
        ASSERT_EQ(port.written.size(), firstStage + 1);
        EXPECT_EQ(port.written.back().at, t0 + c.secondStageAt);
        EXPECT_EQ(port.written.back().bytes.size(), c.block ? 34u : 5u);
        engine.close();
        takeFrames();
    }
}

}  // namespace
