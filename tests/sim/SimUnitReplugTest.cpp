// A line that is replaced by a new one, and the record of replies that went out.

#include "UnitDriver.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn::sim;
using namespace vorn::sim::testing;

namespace {
// The bare frame goes straight to receive() where a test needs the reply still pending; d.poll()
// sends the same three bytes but lets 100 ms pass.
const Bytes kPoll = {0x02, 0x0F, 0x03};
}

// Each case sets one fault, polls once on the old line and then replugs. A hang-up must not
// survive the replug, whether it has struck or is still waiting, while another kind of fault must.
TEST(SimUnitReplug, ANewLineIsAnsweredAgainAndAHangUpStillToComeIsForgotten)
{
    const struct {
        const char* what;
        FaultSettings fault;
        bool hangUpBeforeReplug;
        // A whole poll reply has 6 bytes; under ShortReply it has 4, which shows that the fault is
        // still set after the replug.
        std::size_t replyAfter;  // bytes of each poll reply on the new line
    } cases[] = {
        {"after the hang-up", {.fault = Fault::HangUp}, true, 6},
        {"a hang-up set but not yet due", {.fault = Fault::HangUp, .after = 3}, false, 6},
        {"another fault stays", {.fault = Fault::ShortReply}, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnitDriver d;
        d.unit.setFault(c.fault);
        d.poll();
        // With after = 0 the single poll above already brings the line down; with after = 3 it
        // only uses up one of the replies let through, so the line is still up.
        ASSERT_EQ(d.unit.lineDown(), c.hangUpBeforeReplug);

        d.unit.replug();

        EXPECT_FALSE(d.unit.lineDown());
        // Five polls reach past the point where the pending hang-up would strike: with after = 3
        // and one reply already given, it would be the third poll here.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.poll().size(), c.replyAfter) << "poll " << i;
        EXPECT_FALSE(d.unit.lineDown());
    }
}

TEST(SimUnitReplug, NothingOfTheOldLineReachesTheNewOne)
{
    UnitDriver d;
    // A reply still on its way when the adapter is pulled.
    d.unit.receive(kPoll, d.now);
    d.unit.replug();
    // 100 ms is the time d.poll() allows for a full answer, so silence means the reply was dropped
    // and is not merely late.
    EXPECT_TRUE(d.pass(100 * kMillisecond).empty());

    // Half a frame on the old line, its end on the new one.
    d.ask({0x02, 0x0F}, 10 * kMillisecond);
    d.unit.replug();
    // If the unit still held 02 0F from the old line, this 03 would complete a poll frame and
    // bring a reply.
    EXPECT_TRUE(d.ask({0x03}).empty());

    // 0xEE on the old line, a block on the new one: it is no block.
    d.ask({0x02, 0xEE, 0x03}, 10 * kMillisecond);
    d.unit.replug();
    d.ask(withRegisters(0x40));
    // The block sent would have put 0x41 to 0x60 into the registers, so any byte taken from it
    // would differ from the factory values.
    EXPECT_EQ(Bytes(d.unit.ram().begin(), d.unit.ram().end()), kFactoryBlock);
    EXPECT_EQ(d.unit.counters().blocksAccepted, 0u);
}

TEST(SimUnitReplug, TheUnitKeepsItsMemoryAndItsCounters)
{
    UnitDriver d;
    // The factory value of register 2 is 0x32, so 0x77 can be told apart from a memory that was
    // reset by the replug.
    d.ask({0x02, 0xB4, 0x31, 0x77, 0x03});  // register 2
    d.poll();
    d.unit.setFault({.fault = Fault::HangUp});
    d.poll();

    d.unit.replug();

    EXPECT_EQ(d.unit.ram()[2], 0x77);
    const auto c = d.unit.counters();
    // The poll that met the hang-up counts as a reply too: one answered and one hung up make 2,
    // and the register write brings the frames to 3.
    EXPECT_EQ(c.pollReplies, 2u);
    EXPECT_EQ(c.framesUnderstood, 3u);
    EXPECT_EQ(c.faults[static_cast<std::size_t>(Fault::HangUp)], 1u);
}

TEST(SimUnitSentReplies, AreRecordedOnlyWhenAskedFor)
{
    UnitDriver d;
    d.poll();
    d.config();
    EXPECT_TRUE(d.unit.takeSentReplies().empty());
}

TEST(SimUnitSentReplies, AReplyIsRecordedWithItsKindOnceItsLastByteHasGoneOut)
{
    UnitDriver d;
    d.unit.keepSentReplies(true);

    // config() would let 100 ms pass at once and skip the moment when the reply is only partly
    // out.
    d.unit.receive(Bytes{0x02, 0xFF, 0x03}, d.now);
    // 34 bytes take 35.4 ms at 9600 baud: at 20 ms the reply is still going out.
    d.pass(20 * kMillisecond);
    EXPECT_TRUE(d.unit.takeSentReplies().empty());
    d.pass(30 * kMillisecond);
    auto sent = d.unit.takeSentReplies();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, ReplyKind::Configuration);
    EXPECT_EQ(sent[0].fault, Fault::None);
    EXPECT_EQ(sent[0].bytes, kFactoryBlock);
    EXPECT_TRUE(d.unit.takeSentReplies().empty()) << "taken once";

    const Bytes poll = d.poll();
    const Bytes diag = d.diag();
    // Replies collect until they are taken, in the order they went out, so one call returns both.
    sent = d.unit.takeSentReplies();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].kind, ReplyKind::Poll);
    EXPECT_EQ(sent[0].bytes, poll);
    EXPECT_EQ(sent[1].kind, ReplyKind::Diagnostics);
    EXPECT_EQ(sent[1].bytes, diag);
    EXPECT_EQ(diag.front(), 0x02);
}

TEST(SimUnitSentReplies, ASpoiltReplyCarriesItsFaultAndTheBytesThatWentOut)
{
    // NoReply and HangUp are left out because they leave no reply to record.
    for (const Fault f : {Fault::ShortReply, Fault::WrongLead, Fault::WrongTrail, Fault::Garbage,
                          Fault::PauseInReply, Fault::LateReply}) {
        SCOPED_TRACE(std::string(faultName(f)));
        UnitDriver d;
        d.unit.keepSentReplies(true);
        d.unit.setFault({.fault = f});
        // The wait is longer than the usual 100 ms so that a late or paused reply can finish; only
        // a finished one is recorded.
        const Bytes out = d.ask({0x02, 0xFF, 0x03}, 500 * kMillisecond);
        const auto sent = d.unit.takeSentReplies();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fault, f);
        EXPECT_EQ(sent[0].bytes, out);
    }
}

TEST(SimUnitSentReplies, WhatNeverWentOutIsNotRecorded)
{
    UnitDriver d;
    d.unit.keepSentReplies(true);

    d.unit.setFault({.fault = Fault::NoReply});
    d.config();
    EXPECT_TRUE(d.unit.takeSentReplies().empty()) << "no reply";

    d.unit.setFault({});
    // A reply cut off by the replug: after 10 ms its last byte has not gone out, and the 100 ms
    // after the replug would show it if it were still queued.
    d.unit.receive(Bytes{0x02, 0x80, 0x03}, d.now);
    d.pass(10 * kMillisecond);
    d.unit.replug();
    d.pass(100 * kMillisecond);
    EXPECT_TRUE(d.unit.takeSentReplies().empty()) << "dropped with its line";

    // With after = 1 the configuration reply is let through and the poll reply hangs up. Both
    // frames arrive together, so the configuration reply is still on its way when the line drops
    // and is not recorded either.
    d.unit.setFault({.fault = Fault::HangUp, .after = 1});
    d.unit.receive(Bytes{0x02, 0xFF, 0x03, 0x02, 0x0F, 0x03}, d.now);  // the poll reply hangs up
    d.pass(100 * kMillisecond);
    EXPECT_TRUE(d.unit.takeSentReplies().empty()) << "dropped with the hang-up";
    EXPECT_TRUE(d.unit.lineDown());
}
