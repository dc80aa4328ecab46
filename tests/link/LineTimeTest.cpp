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

// On a busy thread the port keeps written bytes in its own buffer until the event loop runs again
// (QSerialPort does): they leave later than they were written. The 50 ms count from when they have
// really left, whether the port lets them go before the timer falls due or after.
TEST_F(LineTime, TheSecondStageWaitsFor50MsAfterBytesThePortHeldBackHaveLeft)
{
    enum class Kind { Block, Register, ServiceField };
    struct Case {
        const char* what;
        Kind kind;
        int heldForMs;      // from the click, the port holds every byte written
        int frameAt;        // ms after the click: the second stage (or the second service field)
        std::size_t bytes;  // its length
    };
    const Case cases[] = {
        // 0xEE (3 bytes, 4 ms on the line) leaves at 30 ms: the block 54 ms later.
        {"0xEE held 30 ms", Kind::Block, 30, 30 + 54, 34},
        // The timer falls due at 54 ms with 0xEE still held: it waits on; 0xEE leaves at 80 ms.
        {"0xEE held past the second stage's time", Kind::Block, 80, 80 + 54, 34},
        // The poll written with the click leaves at 20 ms: the register frame 54 ms later.
        {"register write behind a held poll", Kind::Register, 20, 20 + 54, 5},
        // The first field goes at 50 ms and is held until 70 ms (5 bytes, 6 ms on the line).
        {"service field held", Kind::ServiceField, 70, 70 + 56, 5},
    };
    vorn::model::ConfigBlock b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openAndPoll(250);
        clock.advance(c.kind == Kind::Register ? 249 : 150);
        port.holdWrites();
        const auto t0 = clock.now() + (c.kind == Kind::Register ? 1 : 0);
        clock.schedule(t0 + c.heldForMs - clock.now(), [this] { port.releaseWrites(); });
        if (c.kind == Kind::Register) {
            clock.advance(1);  // the poll goes out, into the port's buffer
            ASSERT_EQ(port.written.back().bytes, kPoll);
            engine.queueRegisterWrite(17, 0x80);
        } else if (c.kind == Kind::Block) {
            engine.sendConfiguration(b.bytes());
        } else {
            std::array<vorn::link::ServiceField, 7> fields{};
            for (std::size_t i = 0; i < fields.size(); ++i)
                fields[i] = {static_cast<std::uint8_t>(0x59 + i), static_cast<std::uint8_t>(i)};
            engine.writeServiceRecord(fields);
            clock.advance(50);
            ASSERT_EQ(port.written.back().at, t0 + 50) << "the first field, on a quiet line";
        }
        const std::size_t before = port.written.size();
        clock.advance(t0 + c.frameAt - 1 - clock.now());
        EXPECT_EQ(port.written.size(), before) << "nothing at " << c.frameAt - 1 << " ms";
        clock.advance(1);
        ASSERT_EQ(port.written.size(), before + 1);
        EXPECT_EQ(port.written.back().at, t0 + c.frameAt);
        EXPECT_EQ(port.written.back().bytes.size(), c.bytes);
        engine.close();
        takeFrames();
    }
}

}  // namespace
