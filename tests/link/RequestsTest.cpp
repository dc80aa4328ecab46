/*
 * Checks what the link engine writes for each operation, when it writes it, and which incoming
 * bytes it accepts as the reply. The tests open the engine on a fake port, move a manual clock,
 * deliver bytes and then compare the frames written and the replies collected in configs, diags
 * and live. A read request stops the poll and a valid or refused reply starts it again, so most
 * checks follow that cycle. Frames pile up in the port until takeFrames() removes them, which is
 * why it is called just before the step under test.
 */
#include "EngineFixture.h"

using namespace vorn::testing;
using vorn::link::ReplyMode;

using Requests = EngineFixture;

namespace {
// A request is its code between 0x02 and 0x03. The 34-byte reply to this one leads with 0x01; the
// reply to kReadDiag leads with 0x02, the same as a poll reply.
const Bytes kReadConfig{0x02, 0xFF, 0x03};
const Bytes kReadDiag{0x02, 0x80, 0x03};
}  // namespace

// Every row of the ReplyMode transition table that an operation drives.
TEST_F(Requests, EachOperationSetsReplyModeAndThePollAsTheTransitionTableSays)
{
    // One operation with the state expected right after it, before the clock moves again.
    struct Row {
        const char* what;
        std::function<void(vorn::link::LinkEngine&)> op;
        ReplyMode mode;
        bool polling;
        Bytes firstFrame;  // empty: nothing written at once
    };
    // Only the single command leaves the poll running. The register write has no first frame
    // because it leaves 50 ms later.
    const Row rows[] = {
        {"read configuration", [](auto& e) { e.readConfiguration(); }, ReplyMode::Configuration, false, kReadConfig},
        {"read diagnostics", [](auto& e) { e.readDiagnostics(); }, ReplyMode::Diagnostics, false, kReadDiag},
        {"register write", [](auto& e) { e.queueRegisterWrite(17, 0x42); }, ReplyMode::RegisterWritePending, false, {}},
        {"send configuration", [](auto& e) { e.sendConfiguration(vorn::model::ConfigBlock().bytes()); },
         ReplyMode::BlockPending, false, {0x02, 0xEE, 0x03}},
        {"single command", [](auto& e) { e.sendCommand(0x60); }, ReplyMode::Poll, true, {0x02, 0x60, 0x03}},
    };
    for (const auto& row : rows) {
        std::string err;
        ASSERT_TRUE(engine.open("COM2", err));
        engine.startPolling();
        clock.advance(250);
        // The poll sent at 250 ms is answered first; with its reply still due, the two read
        // requests would be held back and write nothing at once.
        port.deliver(pollReply(1, 2, 3));
        takeFrames();
        row.op(engine);
        EXPECT_EQ(engine.replyMode(), row.mode) << row.what;
        EXPECT_EQ(engine.isPolling(), row.polling) << row.what;
        auto frames = takeFrames();
        // An empty firstFrame has to be handled apart: the comparison below would otherwise ask
        // for one frame of no bytes instead of no frame.
        if (row.firstFrame.empty())
            EXPECT_TRUE(frames.empty()) << row.what;
        else
            EXPECT_EQ(frames, std::vector<Bytes>{row.firstFrame}) << row.what;
        engine.close();
    }
}

TEST_F(Requests, AValidConfigurationReplyIsHandedOnAndThePollResumesOneIntervalLater)
{
    openAndPoll();
    // Before the first poll at 250 ms, so no poll reply is due and the request leaves at once.
    clock.advance(100);
    engine.readConfiguration();
    takeFrames();
    Bytes reply = block(0x01);
    // One byte differs from the fill, so a block handed on with its bytes shifted or replaced
    // would not compare equal.
    reply[4] = 0x5A;
    clock.advance(500);  // the unit may take as long as it likes; no poll meanwhile
    EXPECT_TRUE(takeFrames().empty());
    // The reply comes as 20 and 14 bytes, 5 ms apart, and must be joined into one block of 34.
    port.deliver(Bytes(reply.begin(), reply.begin() + 20));
    clock.advance(5);
    port.deliver(Bytes(reply.begin() + 20, reply.end()));
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0], reply);
    EXPECT_EQ(engine.replyMode(), ReplyMode::Poll);
    // Taken when the last byte was handled, at 605 ms; the next poll is therefore due at 855 ms,
    // counted from the reply and not from the old rhythm.
    const auto handledAt = clock.now();
    clock.advance(249);
    EXPECT_TRUE(takeFrames().empty());
    clock.advance(1);
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0].at, handledAt + 250);
}

TEST_F(Requests, RefusedBlockRepliesChangeNothingAndStillRestartThePoll)
{
    // The diagnostics flag picks which request is made before the reply is delivered.
    struct Case {
        const char* what;
        bool diagnostics;
        Bytes reply;
    };
    // Each reply is wrong in one respect only: lead, length or trail. The arguments of block() are
    // the lead, the fill, the length and the trail.
    const Case cases[] = {
        {"configuration with the diagnostics lead", false, block(0x02)},
        {"configuration of 33 bytes", false, block(0x01, 0x11, 33)},
        {"configuration with a wrong trail", false, block(0x01, 0x11, 34, 0x04)},
        {"diagnostics of 33 bytes", true, block(0x02, 0x11, 33)},
        {"diagnostics with the configuration lead", true, block(0x01)},
        {"diagnostics with a wrong trail", true, block(0x02, 0x11, 34, 0x02)},
    };
    for (const auto& c : cases) {
        std::string err;
        ASSERT_TRUE(engine.open("COM2", err));
        engine.startPolling();
        if (c.diagnostics)
            engine.readDiagnostics();
        else
            engine.readConfiguration();
        port.deliver(c.reply);
        // A reply of 34 bytes is judged as soon as it is complete. One of 33 might still get its
        // last byte, so it is refused only after 200 ms of silence.
        if (c.reply.size() < 34) {
            clock.advance(199);
            EXPECT_FALSE(engine.isPolling()) << c.what << ": still waiting for the 34th byte";
            clock.advance(1);
        }
        // Both lists are checked, as a block with the other lead must not be handed on as the
        // other kind either.
        EXPECT_TRUE(configs.empty()) << c.what;
        EXPECT_TRUE(diags.empty()) << c.what;
        EXPECT_TRUE(engine.isPolling()) << c.what;
        EXPECT_EQ(engine.replyMode(), ReplyMode::Poll) << c.what;
        engine.close();
    }
    // One refusal for each of the six cases; the count runs on through close() and open().
    EXPECT_EQ(engine.stats().repliesRefused, 6u);
}

TEST_F(Requests, AValidDiagnosticsReplyIsHandedOn)
{
    openAndPoll();
    // No time has passed since the poll was started, so no poll is out and the request is written
    // at once.
    engine.readDiagnostics();
    const Bytes reply = block(0x02, 0x7E);
    port.deliver(reply);
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0], reply);
    EXPECT_TRUE(configs.empty());
}

TEST_F(Requests, NoReplyLeavesThePollStoppedUntilAnotherOperationStartsIt)
{
    openAndPoll();
    clock.advance(250);
    // With the poll answered, the request goes out at once and nothing but its own reply is
    // outstanding.
    port.deliver(pollReply(1, 2, 3));
    engine.readConfiguration();
    takeFrames();
    clock.advance(10000);
    EXPECT_TRUE(takeFrames().empty()) << "nothing times out";
    EXPECT_TRUE(engine.awaitingReply());
    engine.sendCommand(0x60);  // "EEPROM -> RAM"
    // Exactly one interval after the command, so the frames hold the command and the first poll of
    // the restarted timer.
    clock.advance(250);
    auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Bytes{0x02, 0x60, 0x03}));
    EXPECT_EQ(frames[1], kPoll);
}

TEST_F(Requests, ACommandRestartsThePollIntervalSoTheNextPollIsAFullIntervalLater)
{
    openAndPoll(250);
    clock.advance(400);  // last poll at 250, next due at 500
    takeFrames();
    engine.sendCommand(0x90);
    // The command went out at 400 ms, so this is 649 ms. Had the old timer kept running, its poll
    // at 500 ms would be a second frame here.
    clock.advance(249);
    auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (Bytes{0x02, 0x90, 0x03}));
    clock.advance(1);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
    EXPECT_EQ(engine.replyMode(), ReplyMode::Poll);
}

TEST_F(Requests, StoreToEepromPutsEightBytesBackToBackRegisterFrameFirst)
{
    openAndPoll();
    clock.advance(100);
    takeFrames();
    engine.storeToEeprom(0x45);
    // The first five bytes write 0x45 to register 1, the other three are the store command 0x04.
    // In the other order the store would run before the new value is there.
    EXPECT_EQ(port.allBytes(), (Bytes{0x02, 0xB4, 0x30, 0x45, 0x03, 0x02, 0x04, 0x03}));
    // Unlike queueRegisterWrite(), this puts the register frame out without the 50 ms wait, in the
    // same millisecond as the command.
    EXPECT_EQ(port.written[0].at, port.written[1].at);
    EXPECT_TRUE(engine.isPolling());
}

TEST_F(Requests, ARequestWaitsForThePollReplyOnItsWayInsteadOfTakingItForItsOwn)
{
    struct Case {
        const char* what;
        std::function<void(vorn::link::LinkEngine&)> op;
        Bytes frame;
        Bytes reply;
    };
    const Case cases[] = {
        {"configuration", [](auto& e) { e.readConfiguration(); }, kReadConfig, block(0x01, 0x22)},
        {"diagnostics", [](auto& e) { e.readDiagnostics(); }, kReadDiag, block(0x02, 0x33)},
    };
    for (const auto& c : cases) {
        // The lists belong to the fixture and outlive a case; without clearing them the sum
        // checked below would count the earlier reply too.
        configs.clear();
        diags.clear();
        openAndPoll(250);
        clock.advance(250);
        takeFrames();
        c.op(engine);  // the technician clicks just after a poll went out
        EXPECT_TRUE(takeFrames().empty()) << c.what;
        clock.advance(5);
        port.deliver(pollReply(9, 9, 9));  // the poll's reply arrives first
        // The complete poll reply releases the request by itself: the clock has not moved since
        // the delivery.
        EXPECT_EQ(takeFrames(), std::vector<Bytes>{c.frame}) << c.what;
        port.deliver(c.reply);
        EXPECT_EQ(configs.size() + diags.size(), 1u) << c.what << ": the reply is taken as such";
        engine.close();
        clock.advance(1000);
    }
}

TEST_F(Requests, ARequestAfterAnUnansweredPollGoesOutWhenTheGuardRunsOut)
{
    openAndPoll(250);
    clock.advance(250);  // poll; the unit stays silent
    takeFrames();
    engine.readConfiguration();
    // The guard lasts 60 ms. Poll and request both fall at 250 ms, so the request is still held at
    // 309 and leaves at 310.
    clock.advance(59);
    EXPECT_TRUE(takeFrames().empty());
    clock.advance(1);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kReadConfig});
}

TEST_F(Requests, ASilentUnitPolledFastDoesNotHoldARequestBack)
{
    // The interval is shorter than the 60 ms guard. If each new poll started the guard afresh, a
    // silent unit would keep the request waiting for good.
    openAndPoll(10);
    clock.advance(95);  // polls every 10 ms, none answered
    takeFrames();
    engine.readConfiguration();
    clock.advance(60);
    // Only the presence of the request matters here, so other frames beside it would not fail the
    // test.
    const auto frames = takeFrames();
    EXPECT_NE(std::find(frames.begin(), frames.end(), kReadConfig), frames.end());
}

// The unit answers the poll 120 ms late, after the request has stopped waiting for it, and sends
// the request's reply right behind it: the two arrive as one burst. The poll reply's lead is the
// diagnostics lead, so the first 34 bytes of the burst (the poll reply and the head of the
// record) could pass for a record whenever the record's 28th byte is 0x03.
TEST_F(Requests, APollReplyLateEnoughToComeRightBeforeTheRequestsReplyIsNotReadAsPartOfIt)
{
    Bytes record = block(0x02, 0x44);
    // Six bytes of poll reply come first, so index 27 of the record lands on index 33 of the
    // burst, the last of 34.
    record[27] = 0x03;  // the byte the burst's first 34 bytes end with
    // Lead 0x02 and a 0x03 in sixth place give the first six bytes the shape of a whole poll
    // reply.
    Bytes pollLike = block(0x02, 0x55);
    pollLike[5] = 0x03;  // a record whose head looks like a poll reply
    // With 32 bytes behind the poll reply's six, the burst has 38, enough for a false record of 34
    // with the right lead and trail. It must still be refused.
    const Bytes shortRecord(record.begin(), record.end() - 2);
    Bytes config = block(0x01, 0x22);
    config[27] = 0x03;
    const Bytes late = pollReply(0x75, 0x2C, 0x30, 0x80);
    // Both replies in one delivery of 40 bytes, so the engine cannot rely on chunk borders to tell
    // them apart.
    const Bytes lateAndRecord = [&] {
        Bytes b = late;
        b.insert(b.end(), record.begin(), record.end());
        return b;
    }();
    const auto diag = [](vorn::link::LinkEngine& e) { e.readDiagnostics(); };
    const auto conf = [](vorn::link::LinkEngine& e) { e.readConfiguration(); };

    struct Case {
        const char* what;
        bool pollAnswered;  // in time, so the request goes at once; otherwise after the guard
        std::function<void(vorn::link::LinkEngine&)> op;
        std::vector<Bytes> arrive;  // after the request, 5 ms apart
        Bytes accepted;             // empty: nothing accepted
        bool waitsForSilence;       // decided only once 200 ms have passed without a byte
    };
    // pollLike appears twice. With the poll unanswered, its head could be the late poll reply, so
    // only silence settles that it is a record; with the poll answered, no such reply is due and
    // it is taken at once.
    const Case cases[] = {
        {"late poll reply, then the record", false, diag, {late, record}, record, false},
        {"late poll reply and the record in one chunk", false, diag, {lateAndRecord}, record, false},
        {"late poll reply, then a configuration", false, conf, {late, config}, config, false},
        {"late poll reply, then a record two bytes short", false, diag, {late, shortRecord}, {}, true},
        {"no poll reply; a record that begins like one", false, diag, {pollLike}, pollLike, true},
        {"no poll reply; a record", false, diag, {record}, record, false},
        {"poll answered; a record that begins like a poll reply", true, diag, {pollLike}, pollLike, false},
    };
    // Joins both lists, so that one comparison also catches a reply accepted twice.
    const auto accepted = [this] {
        std::vector<Bytes> got = configs;
        got.insert(got.end(), diags.begin(), diags.end());
        return got;
    };
    for (const auto& c : cases) {
        configs.clear();
        diags.clear();
        live.clear();
        openAndPoll(250);
        clock.advance(250);  // a poll
        takeFrames();
        c.op(engine);
        // Two ways for the request to be released: the poll's reply after 5 ms, or the 60 ms guard
        // running out. Only the second leaves a late poll reply possible.
        if (c.pollAnswered) {
            clock.advance(5);
            port.deliver(pollReply(1, 2, 3));
        } else {
            clock.advance(60);
        }
        ASSERT_EQ(takeFrames().size(), 1u) << c.what << ": the request";
        for (const auto& chunk : c.arrive) {
            clock.advance(5);
            port.deliver(chunk);
        }
        if (c.accepted.empty() || c.waitsForSilence)
            EXPECT_TRUE(accepted().empty()) << c.what << ": nothing is taken before the line has been silent";
        else
            EXPECT_EQ(accepted(), std::vector<Bytes>{c.accepted}) << c.what;
        // Counted from the last chunk, this is exactly the silence after which an undecided burst
        // is settled.
        clock.advance(200);
        EXPECT_EQ(accepted(), c.accepted.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{c.accepted}) << c.what;
        EXPECT_EQ(live.size(), c.pollAnswered ? 1u : 0u) << c.what << ": a reading that late is let go";
        EXPECT_EQ(engine.replyMode(), ReplyMode::Poll) << c.what;
        engine.close();
        clock.advance(1000);
    }
}
