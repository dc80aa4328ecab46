#include "EngineFixture.h"

using namespace vorn::testing;
using vorn::link::ReplyMode;

using PollCycle = EngineFixture;

TEST_F(PollCycle, OpeningRaisesDtrAndClosingLowersItBeforeThePortCloses)
{
    std::string err;
    ASSERT_TRUE(engine.open("/dev/ttyUSB0", err));
    EXPECT_EQ(port.openedName, "/dev/ttyUSB0");
    EXPECT_EQ(port.dtrHistory, std::vector<bool>{true});
    engine.close();
    EXPECT_EQ(port.dtrHistory, (std::vector<bool>{true, false}));
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.written.empty()) << "nothing is sent at start or at close";
}

TEST_F(PollCycle, APortThatCannotBeOpenedGivesItsReasonAndNothingRuns)
{
    port.refuseOpen = true;
    port.openError = "port COM9 neexistuje";
    std::string err;
    EXPECT_FALSE(engine.open("COM9", err));
    EXPECT_EQ(err, "port COM9 neexistuje");
    engine.startPolling();
    clock.advance(1000);
    EXPECT_TRUE(port.written.empty());
    engine.readConfiguration();
    EXPECT_EQ(notConnected, 1);
}

TEST_F(PollCycle, PollsEveryIntervalStartingOneIntervalAfterStart)
{
    openAndPoll(250);
    clock.advance(249);
    EXPECT_TRUE(port.written.empty());
    clock.advance(1);
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0].bytes, kPoll);
    EXPECT_EQ(port.written[0].at, 250);
    clock.advance(500);
    ASSERT_EQ(port.written.size(), 3u);
    EXPECT_EQ(port.written[2].at, 750);
    EXPECT_EQ(engine.stats().pollsSent, 3u);
}

TEST_F(PollCycle, AnIntervalOfZeroNeverPolls)
{
    openAndPoll(0);
    clock.advance(5000);
    EXPECT_TRUE(port.written.empty());
    EXPECT_FALSE(engine.isPolling());
}

// A running timer set to 0 would fire without pause: a poll every pass of the event loop, more
// than the line can carry, with every later frame queued behind them.
TEST_F(PollCycle, AnIntervalOfZeroSetWhileThePollRunsStopsThePoll)
{
    openAndPoll(250);
    clock.advance(250);
    ASSERT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
    engine.setPollInterval(0);
    EXPECT_FALSE(engine.isPolling());
    clock.advance(5000);
    EXPECT_TRUE(port.written.empty());
    engine.startPolling();
    clock.advance(5000);
    EXPECT_TRUE(port.written.empty()) << "started again, an interval of 0 still never polls";

    engine.setPollInterval(100);
    engine.startPolling();
    clock.advance(100);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll}) << "a real interval polls again";
}

TEST_F(PollCycle, AReplyGivesTheSameLiveValuesWholeByteByByteOrInOddChunks)
{
    const Bytes reply = pollReply(0x02, 0x03, 0x99);  // payload equal to the framing bytes is fine
    const std::vector<std::vector<std::size_t>> splits = {{6}, {1, 1, 1, 1, 1, 1}, {2, 3, 1}, {5, 1}, {1, 5}};
    for (const auto& split : splits) {
        live.clear();
        openAndPoll();
        clock.advance(250);
        std::size_t at = 0;
        for (auto n : split) {
            port.deliver(Bytes(reply.begin() + static_cast<long>(at), reply.begin() + static_cast<long>(at + n)));
            at += n;
            clock.advance(10);  // well inside the 200 ms silence
        }
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0].tps, 0x02);
        EXPECT_EQ(live[0].lambda, 0x03);
        EXPECT_EQ(live[0].position, 0x99);
        engine.close();
    }
}

TEST_F(PollCycle, RefusesPollRepliesWithWrongFramingOrLength)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"wrong lead", {0x01, 1, 2, 3, 4, 0x03}},
        {"wrong trail", {0x02, 1, 2, 3, 4, 0x02}},
        {"garbage", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    openAndPoll();
    for (const auto& c : cases) {
        clock.advance(250);
        port.deliver(c.bytes);
        clock.advance(1);
        EXPECT_TRUE(live.empty()) << c.what;
    }
    EXPECT_EQ(engine.stats().repliesRefused, 3u);
}

TEST_F(PollCycle, AShortReplyIsNeverCompletedWithBytesOfAnEarlierReply)
{
    openAndPoll(1000);
    clock.advance(1000);
    port.deliver(pollReply(10, 20, 30));
    ASSERT_EQ(live.size(), 1u);
    clock.advance(1000);
    // Four new bytes: the old buffer still ends in 0x03, but a short read is refused.
    port.deliver({0x02, 11, 21, 31});
    clock.advance(199);
    EXPECT_TRUE(engine.readInProgress()) << "the read is still open 199 ms after the last byte";
    clock.advance(1);
    EXPECT_FALSE(engine.readInProgress()) << "200 ms of silence end the read";
    EXPECT_EQ(live.size(), 1u);
    EXPECT_EQ(engine.stats().repliesRefused, 1u);
}

TEST_F(PollCycle, EachByteRestartsTheSilence)
{
    openAndPoll(10000);
    clock.advance(10000);
    for (std::uint8_t b : pollReply(1, 2, 3)) {
        port.deliver({b});
        clock.advance(150);  // slow, but never 200 ms between two bytes
    }
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].position, 3);
}

TEST_F(PollCycle, BytesAfterAPauseStartTheNextReply)
{
    openAndPoll(10000);
    clock.advance(10000);
    port.deliver({0x02, 1, 2});
    clock.advance(200);  // the first read ends with 3 bytes: refused
    port.deliver({3, 0, 0x03});
    clock.advance(200);  // a second read of 3 bytes: refused as well
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(engine.stats().repliesRefused, 2u);
}

TEST_F(PollCycle, APauseOf200MsEndsTheReadEvenWhenTheThreadWasTooBusyForTheSilenceTimer)
{
    // The bytes after the pause are handed over before the overdue silence timer has run, as
    // happens when the window's thread wakes late on a loaded machine.
    engine.setClock(&clock);
    openAndPoll(10000);
    clock.advance(10000);
    const struct {
        const char* what;
        int pauseMs;
        std::size_t readingsTaken;
    } cases[] = {
        {"199 ms: one reply, only slow", 199, 1},
        {"200 ms: the silence ended the read", 200, 0},
        {"350 ms", 350, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        live.clear();
        const auto refusedBefore = engine.stats().repliesRefused;
        port.deliver({0x02, 1, 2});
        clock.stall(c.pauseMs);
        port.deliver({3, 0, 0x03});
        clock.advance(200);
        EXPECT_FALSE(engine.readInProgress());
        EXPECT_EQ(live.size(), c.readingsTaken);
        EXPECT_EQ(engine.stats().repliesRefused - refusedBefore, c.readingsTaken == 1 ? 0u : 2u);
        clock.advance(10000);  // the next poll, and its reply, out of the way
        port.deliver(pollReply(9, 9, 9));
        clock.advance(200);
    }
}

TEST_F(PollCycle, BytesBeyondSixAreTheNextReceiveEvent)
{
    openAndPoll(10000);
    clock.advance(10000);
    Bytes two = pollReply(1, 1, 1);
    const Bytes second = pollReply(2, 2, 2);
    two.insert(two.end(), second.begin(), second.end());
    port.deliver(two);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[1].tps, 2);
}

TEST_F(PollCycle, APollTickDuringAnOpenReadTakesEffectAfterItInOrder)
{
    openAndPoll(100);
    clock.advance(130);
    takeFrames();
    port.deliver({0x02, 1, 2});  // a read opens at 130 and stays open until 200 ms of silence
    clock.advance(150);          // the ticks at 200 and 300 wait behind the read, as one
    EXPECT_TRUE(port.written.empty());
    engine.readConfiguration();  // an operation during the read waits as well, behind the tick
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(engine.replyMode(), ReplyMode::Poll);
    clock.advance(50);  // silence ends the read at 330; the waiting tick polls
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
    // The request does not take the reply of that poll for its own: it goes once that is read.
    port.deliver(pollReply(1, 2, 3));
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xFF, 0x03})});
    EXPECT_EQ(engine.replyMode(), ReplyMode::Configuration);
    EXPECT_FALSE(engine.isPolling());
    EXPECT_EQ(live.size(), 1u);
}

TEST_F(PollCycle, ATickWithdrawnByStoppingItsTimerDuringAReadDoesNotRun)
{
    openAndPoll(100);
    clock.advance(100);
    takeFrames();
    port.deliver({0x02});
    clock.advance(150);  // tick at 200 deferred
    engine.stopPolling();
    clock.advance(100);
    EXPECT_TRUE(takeFrames().empty());
}

// Every timer of the engine is precise: a coarse poll timer of 500 ms fires every ~476 ms, and one a
// little above 200 ms could fall under the silence that ends a read.
TEST(PollTimer, EveryTimerOfTheEngineIsPrecise)
{
    struct Recording : vorn::link::TimerFactory {
        std::unique_ptr<vorn::link::Timer> createTimer(int ms, vorn::link::TimerKind kind,
                                                       vorn::link::TimerPrecision precision) override
        {
            made.emplace_back(ms, precision);
            return clock.createTimer(ms, kind, precision);
        }
        ManualClock clock;
        std::vector<std::pair<int, vorn::link::TimerPrecision>> made;
    } timers;
    FakePort port{timers.clock};
    vorn::link::LinkEngine engine{port, timers};
    ASSERT_FALSE(timers.made.empty());
    for (const auto& [ms, precision] : timers.made)
        EXPECT_EQ(precision, vorn::link::TimerPrecision::Precise) << "timer of " << ms << " ms";
}
