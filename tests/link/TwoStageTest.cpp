/*
 * Checks the operations that write in two stages, where a frame or block leaves 50 ms after the
 * line has gone quiet, and how other requests queue behind them. The tests start an operation,
 * step the clock to just before and just on the due moment, and compare frames and send times. The
 * expected times include the time bytes spend on the line, a little over 1 ms each and rounded up
 * to whole milliseconds. Bytes delivered during a wait, and emulation codes that end or pause the
 * poll, are used to disturb the sequence.
 */
#include "EngineFixture.h"

using namespace vorn::testing;
using vorn::link::ReplyMode;

using TwoStage = EngineFixture;

TEST_F(TwoStage, ARegisterWriteLeavesFiftyMillisecondsLaterAndThePollFollowsOneIntervalAfterThat)
{
    struct Case {
        int reg;
        std::uint8_t value;
        Bytes frame;
    };
    // The third byte is the register number plus 0x2F: 1 gives 0x30, 17 gives 0x40 and 28 gives
    // 0x4B.
    const Case cases[] = {
        {1, 0x45, {0x02, 0xB4, 0x30, 0x45, 0x03}},
        {17, 0x80, {0x02, 0xB4, 0x40, 0x80, 0x03}},
        {28, 0x00, {0x02, 0xB4, 0x4B, 0x00, 0x03}},
    };
    for (const auto& c : cases) {
        std::string err;
        ASSERT_TRUE(engine.open("COM2", err));
        engine.startPolling();
        takeFrames();
        // No poll is on the line yet, so the wait is a plain 50 ms from here.
        const auto t0 = clock.now();
        engine.queueRegisterWrite(c.reg, c.value);
        clock.advance(49);
        EXPECT_TRUE(takeFrames().empty()) << "nothing at 49 ms";
        clock.advance(1);
        ASSERT_EQ(port.written.size(), 1u);
        EXPECT_EQ(port.written[0].bytes, c.frame);
        EXPECT_EQ(port.written[0].at, t0 + 50);
        takeFrames();
        EXPECT_EQ(engine.replyMode(), ReplyMode::RegisterWritePending) << "the next poll sets it";
        // The poll timer starts anew when the write leaves: 50 + 250 puts the poll at t0 + 300.
        clock.advance(250);
        ASSERT_EQ(port.written.size(), 1u);
        EXPECT_EQ(port.written[0].bytes, kPoll);
        EXPECT_EQ(port.written[0].at, t0 + 300);
        EXPECT_EQ(engine.replyMode(), ReplyMode::Poll);
        engine.close();
        takeFrames();
        clock.advance(10);  // the poll has left the line
    }
}

TEST_F(TwoStage, SendingTheConfigurationWritesTheCommandNowAndTheBlockFiftyMillisecondsLater)
{
    openAndPoll();
    // The poll of 250 ms has left the line by now, but it is unanswered. A read request would be
    // held back for that; the 0xEE command is not.
    clock.advance(260);
    takeFrames();
    vorn::model::ConfigBlock b;
    // Register n sits at index n of the block, so 32 is the last one before the trail at index 33.
    b.setReg(4, 0xA4);
    b.setReg(32, 0x99);
    const auto bytes = b.bytes();
    engine.sendConfiguration(bytes);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xEE, 0x03})});
    // 50 ms from when 0xEE has left the line: 3.125 ms, rounded up.
    clock.advance(53);
    EXPECT_TRUE(takeFrames().empty());
    clock.advance(1);
    auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Bytes(bytes.begin(), bytes.end()));
    EXPECT_EQ(frames[0].front(), 0x01);
    EXPECT_EQ(frames[0].back(), 0x03);
}

TEST_F(TwoStage, BytesArrivingWhileTheSecondStageWaitsAreReadAndDroppedAndTheWriteStillGoesOut)
{
    openAndPoll();
    clock.advance(250);  // poll written; its reply is still on the line when the technician clicks
    takeFrames();
    engine.queueRegisterWrite(21, 0x77);
    // The reply arrives after the write was queued. It is read off the port so that it cannot be
    // mixed up with later bytes, yet it neither shows as a reading nor cancels the write.
    port.deliver(pollReply(1, 2, 3));
    EXPECT_TRUE(live.empty()) << "the tail of an earlier reply is not shown";
    EXPECT_EQ(engine.replyMode(), ReplyMode::RegisterWritePending);
    clock.advance(54);  // the poll was still on the line: 4 ms, then 50
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xB4, 0x44, 0x77, 0x03})});
    // All six bytes of the poll reply are counted as dropped.
    EXPECT_EQ(engine.stats().bytesDiscarded, 6u);
}

TEST_F(TwoStage, BytesArrivingWhileTheBlockWaitsDoNotCostTheBlock)
{
    openAndPoll();
    clock.advance(250);
    takeFrames();
    engine.sendConfiguration(vorn::model::ConfigBlock().bytes());
    // The poll reply comes in two pieces, 2 and 4 bytes, both inside the wait, so the dropping has
    // to work for more than one receive event.
    port.deliver({0x02, 9});
    clock.advance(10);
    port.deliver({9, 9, 0, 0x03});
    // Poll and command are six bytes, 6.25 ms on the line and so 7 in whole milliseconds; with the
    // 50 ms of silence the block is due at 57, which is 10 + 47.
    clock.advance(47);  // the poll and 0xEE took 7 ms to leave the line
    auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].size(), 34u);
    EXPECT_TRUE(live.empty());
}

TEST_F(TwoStage, TwoQuickWritesBothReachTheUnitInOrderFiftyMillisecondsApart)
{
    openAndPoll();
    clock.advance(100);
    takeFrames();
    engine.queueRegisterWrite(21, 0x10);
    clock.advance(20);
    // Asked for at 120 ms, while the first write still waits. It must neither replace that write
    // nor put off its time.
    engine.queueRegisterWrite(22, 0x20);
    clock.advance(30);  // first at 150
    // 150 + 5.2 + 50 is 205.2, rounded up to 206.
    clock.advance(56);  // second 50 ms after the first has left the line (5.2 ms)
    ASSERT_EQ(port.written.size(), 2u);
    EXPECT_EQ(port.written[0].bytes, (Bytes{0x02, 0xB4, 0x44, 0x10, 0x03}));
    EXPECT_EQ(port.written[0].at, 150);
    EXPECT_EQ(port.written[1].bytes, (Bytes{0x02, 0xB4, 0x45, 0x20, 0x03}));
    EXPECT_EQ(port.written[1].at, 206);
    // The poll counts from the second write: 206 + 250 is 456. Counted from the first it would
    // have come at 400.
    clock.advance(250);
    ASSERT_EQ(port.written.size(), 3u);
    EXPECT_EQ(port.written[2].bytes, kPoll);
    EXPECT_EQ(port.written[2].at, 456);
}

TEST_F(TwoStage, OperationsAskedForWhileAWriteWaitsFollowItInOrder)
{
    struct Case {
        const char* what;
        std::function<void(vorn::link::LinkEngine&)> op;
        Bytes expectedAfterWrite;
    };
    // Each of these writes at once when nothing is pending, so any delay seen here comes from the
    // waiting register write.
    const Case cases[] = {
        {"RAM->EEPROM", [](auto& e) { e.storeToEeprom(0x40); },
         {0x02, 0xB4, 0x30, 0x40, 0x03, 0x02, 0x04, 0x03}},
        {"read configuration", [](auto& e) { e.readConfiguration(); }, {0x02, 0xFF, 0x03}},
        {"send configuration", [](auto& e) { e.sendConfiguration(vorn::model::ConfigBlock().bytes()); },
         {0x02, 0xEE, 0x03}},
    };
    for (const auto& c : cases) {
        std::string err;
        ASSERT_TRUE(engine.open("COM2", err));
        engine.startPolling();
        takeFrames();
        engine.queueRegisterWrite(8, 0xF6);
        clock.advance(10);
        c.op(engine);
        EXPECT_TRUE(takeFrames().empty()) << c.what << ": waits behind the pending write";
        clock.advance(40);
        // All bytes joined, which checks the order and that nothing slips in between. The
        // operation follows the write in the same millisecond; for the configuration only its
        // command is there, as the block is due 50 ms later.
        auto all = port.allBytes();
        Bytes expected{0x02, 0xB4, 0x37, 0xF6, 0x03};
        expected.insert(expected.end(), c.expectedAfterWrite.begin(), c.expectedAfterWrite.end());
        EXPECT_EQ(all, expected) << c.what;
        engine.close();
        takeFrames();
        clock.advance(20);  // everything has left the line
    }
}

TEST_F(TwoStage, ASecondStageTimerArmedByAnEndingEmulationFindsNothingToSendAndStartsThePoll)
{
    openAndPoll();
    engine.setEmulationActive(true);
    // The handler's result tells the engine whether to go on polling. With code 5 it ends the
    // emulation and asks for the configuration from inside the callback, while the engine is still
    // handling the poll reply.
    onEmulationCode = [this](std::uint8_t code) {
        if (code == 5) {
            engine.setEmulationActive(false);
            engine.readConfigurationAfterEmulation();
            return false;
        }
        return true;
    };
    clock.advance(250);
    takeFrames();
    port.deliver(pollReply(1, 2, 3, 5));
    EXPECT_EQ(emulationCodes, std::vector<int>{5});
    EXPECT_TRUE(live.empty()) << "during an emulation poll replies carry the state code";
    // Had the engine set the mode back to Poll after the callback returned, the block delivered at
    // the end would no longer be taken as a configuration.
    EXPECT_EQ(engine.replyMode(), ReplyMode::Configuration) << "the emulation's request stands";
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xFF, 0x03})});
    EXPECT_FALSE(engine.isPolling());
    clock.advance(57);  // poll and 0xFF leave the line (7 ms), Zpozdeni fires with ReplyMode 1: nothing written, poll started
    EXPECT_TRUE(takeFrames().empty());
    // The poll timer runs again, but the mode changes only when a poll is written, so a
    // configuration arriving before that is still accepted.
    EXPECT_TRUE(engine.isPolling());
    EXPECT_EQ(engine.replyMode(), ReplyMode::Configuration);
    port.deliver(block(0x01));
    EXPECT_EQ(configs.size(), 1u) << "the configuration reply that follows is accepted as such";
}

TEST_F(TwoStage, AnEmulationThatGoesOnKeepsPollingAndOneThatPausesStopsIt)
{
    openAndPoll();
    engine.setEmulationActive(true);
    // Captured by reference, so the test can change the handler's answer between two replies.
    bool goOn = false;
    onEmulationCode = [&](std::uint8_t) { return goOn; };
    clock.advance(250);
    port.deliver(pollReply(0, 0, 0, 0x83));
    EXPECT_FALSE(engine.isPolling());
    goOn = true;
    // After a pause the engine does not resume by itself; the poll has to be started again before
    // another code can arrive.
    engine.startPolling();
    clock.advance(250);
    port.deliver(pollReply(0, 0, 0, 0x02));
    EXPECT_TRUE(engine.isPolling());
    EXPECT_EQ(emulationCodes, (std::vector<int>{0x83, 0x02}));
}

TEST_F(TwoStage, TheServiceRecordSendsSevenFramesWithFiftyMillisecondsOfSilenceBetweenThenPolls)
{
    openAndPoll();
    clock.advance(100);
    takeFrames();
    // The frames must go out in the order of this array, which is not the numeric order of the
    // first values: 0x5C to 0x5F come before 0x59 to 0x5B.
    const std::array<vorn::link::ServiceField, 7> fields{{
        {0x5C, 0x0E}, {0x5D, 0x0C}, {0x5E, 0x1A}, {0x5F, 0x5B}, {0x59, 0x2C}, {0x5A, 0x01}, {0x5B, 0x01}}};
    engine.writeServiceRecord(fields);
    clock.advance(49);
    EXPECT_TRUE(port.written.empty());
    // The seventh frame leaves at 150 + 6 * 56 = 486 ms, which is 386 after the click at 100.
    clock.advance(337);  // 386 ms after the click
    const std::vector<Bytes> expected = {
        {0x02, 0x14, 0x5C, 0x0E, 0x03}, {0x02, 0x14, 0x5D, 0x0C, 0x03}, {0x02, 0x14, 0x5E, 0x1A, 0x03},
        {0x02, 0x14, 0x5F, 0x5B, 0x03}, {0x02, 0x14, 0x59, 0x2C, 0x03}, {0x02, 0x14, 0x5A, 0x01, 0x03},
        {0x02, 0x14, 0x5B, 0x01, 0x03}};
    ASSERT_EQ(port.written.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(port.written[i].bytes, expected[i]) << "frame " << i;
        // A five-byte frame takes 5.2 ms on the line, then 50 ms of silence.
        EXPECT_EQ(port.written[i].at, 150 + 56 * static_cast<long>(i)) << "frame " << i;
    }
    takeFrames();
    // One millisecond before the poll, which is due a full interval after the last frame: 486 +
    // 250 = 736.
    clock.advance(249);
    EXPECT_TRUE(port.written.empty());
    clock.advance(1);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
}

TEST_F(TwoStage, StrayBytesAfterTheSecondStageWaitForTheNextReceiveEventAndLeadIt)
{
    openAndPoll(250);
    takeFrames();
    engine.queueRegisterWrite(9, 0x01);
    clock.advance(50);  // the write is out; ReplyMode stays 3 until the next poll
    takeFrames();
    port.deliver({0x02, 7});  // not read now
    // The receive event ends the pending mode although it reads nothing; the two bytes stay in the
    // port.
    EXPECT_EQ(engine.replyMode(), ReplyMode::Poll);
    EXPECT_FALSE(engine.readInProgress());
    clock.advance(250);  // poll
    // Two waiting bytes and these four make one poll reply of six. If the waiting ones were lost
    // or read last, no valid reply would come of it.
    port.deliver({7, 7, 0, 0x03});  // read together with the waiting bytes, oldest first
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].tps, 7);
    EXPECT_EQ(live[0].position, 7);
}

TEST_F(TwoStage, AConfigurationSentDuringAServiceRecordWaitsForTheRecordSoNothingComesBetweenTheCommandAndItsBlock)
{
    openAndPoll();
    clock.advance(100);
    takeFrames();
    const std::array<vorn::link::ServiceField, 7> fields{{
        {0x5C, 1}, {0x5D, 2}, {0x5E, 3}, {0x5F, 0x5B}, {0x59, 5}, {0x5A, 6}, {0x5B, 7}}};
    engine.writeServiceRecord(fields);  // frames at 150, 206, ... 486
    clock.advance(60);
    vorn::model::ConfigBlock b;
    b.setReg(2, 0x42);
    // Asked for at 160 ms, with one service frame out and six to go. Its command has to wait until
    // the last of them has left at 486.
    engine.sendConfiguration(b.bytes());
    engine.readDiagnostics();  // asked for after the block: must not overtake it
    clock.advance(400);

    std::vector<Bytes> frames;
    std::vector<long> times;
    for (const auto& f : port.written) {
        frames.push_back(f.bytes);
        times.push_back(static_cast<long>(f.at));
    }
    // The expected block is built by hand rather than with ConfigBlock, so the check does not lean
    // on the class that produced the bytes sent.
    Bytes block(34, 0x00);
    block[0] = 0x01;
    block[2] = 0x42;
    block[33] = 0x03;
    const std::vector<Bytes> expected = {
        {0x02, 0x14, 0x5C, 1, 0x03}, {0x02, 0x14, 0x5D, 2, 0x03}, {0x02, 0x14, 0x5E, 3, 0x03},
        {0x02, 0x14, 0x5F, 0x5B, 0x03}, {0x02, 0x14, 0x59, 5, 0x03}, {0x02, 0x14, 0x5A, 6, 0x03},
        {0x02, 0x14, 0x5B, 7, 0x03}, {0x02, 0xEE, 0x03}, block, {0x02, 0x80, 0x03}};
    EXPECT_EQ(frames, expected);
    // The last service frame and the command are eight bytes, 8.3 ms on the line: 486 + 8.3 + 50
    // is 544.3, rounded up to 545. The diagnostics request follows the block in the same
    // millisecond.
    EXPECT_EQ(times, (std::vector<long>{150, 206, 262, 318, 374, 430, 486, 486, 545, 545}))
        << "the command right after the last service frame, the block 50 ms after both have left the line";
}
