// The named faults: how each one spoils a reply, which replies it hits, and what is counted.

#include "UnitDriver.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorn::sim;
using namespace vorn::sim::testing;

namespace {
// Hands the request to the unit directly, because the checks need the time of each byte as well as
// its value. The 500 ms leave room for a 120 ms delay or a 300 ms pause.
std::vector<OutByte> timedPoll(UnitDriver& d, Micros wait = 500 * kMillisecond)
{
    d.unit.receive(Bytes{0x02, 0x0F, 0x03}, d.now);
    return d.passTimed(wait);
}
// Fewer than two bytes have no gap between them and give 0.
Micros largestGap(const std::vector<OutByte>& out)
{
    Micros gap = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
        gap = std::max(gap, out[i].at - out[i - 1].at);
    return gap;
}
}  // namespace

TEST(SimUnitFaults, EachFaultSpoilsAPollReplyInItsOwnWay)
{
    const struct {
        Fault fault;
        // The checks return void, which the ASSERT macros need. A failed ASSERT leaves only the
        // lambda, so the counter checks in the loop below still run.
        std::function<void(const std::vector<OutByte>&, Micros askedAt)> check;
    } cases[] = {
        {Fault::NoReply, [](const auto& out, Micros) { EXPECT_TRUE(out.empty()); }},
        {Fault::ShortReply,
         [](const auto& out, Micros) {
             // A sound poll reply has six bytes; this one loses the last two, so its trail is
             // missing.
             ASSERT_EQ(out.size(), 4u);
             EXPECT_EQ(out.front().value, 0x02);
         }},
        {Fault::WrongLead,
         [](const auto& out, Micros) {
             ASSERT_EQ(out.size(), 6u);
             EXPECT_EQ(out.front().value, 0x01);
             EXPECT_EQ(out.back().value, 0x03);
         }},
        {Fault::WrongTrail,
         [](const auto& out, Micros) {
             ASSERT_EQ(out.size(), 6u);
             EXPECT_EQ(out.front().value, 0x02);
             EXPECT_EQ(out.back().value, 0x00);
         }},
        {Fault::LateReply,
         [](const auto& out, Micros askedAt) {
             ASSERT_EQ(out.size(), 6u);
             // Without the fault the first byte is complete 1.541 ms after the request.
             EXPECT_GE(out.front().at - askedAt, 120 * kMillisecond);
             // A byte takes about 1042 us, so this limit shows that the delay lies before the
             // reply and not inside it.
             EXPECT_LT(largestGap(out), 1100);
         }},
        {Fault::PauseInReply,
         [](const auto& out, Micros) {
             ASSERT_EQ(out.size(), 6u);
             // The pause sits between the third and the fourth byte. Each half spans two byte
             // times, about 2083 us, which the two limits of 2100 below allow.
             EXPECT_GE(out[3].at - out[2].at, 300 * kMillisecond) << "longer than the 200 ms that end a read";
             EXPECT_LT(out[2].at - out[0].at, 2100);
             EXPECT_LT(out[5].at - out[3].at, 2100);
         }},
        {Fault::Garbage,
         [](const auto& out, Micros) {
             ASSERT_GE(out.size(), 1u);
             ASSERT_LE(out.size(), 12u);
             // Garbage may have six bytes, or a right lead or trail, but not all three together,
             // or a reader would take it for a poll reply.
             const bool looksSound = out.size() == 6 && out.front().value == 0x02 && out.back().value == 0x03;
             EXPECT_FALSE(looksSound);
         }},
        {Fault::HangUp, [](const auto& out, Micros) { EXPECT_TRUE(out.empty()); }},
    };
    for (const auto& c : cases) {
        // Names the fault in each failure message, since the lambdas share this one loop.
        SCOPED_TRACE(std::string(faultName(c.fault)));
        UnitDriver d;
        d.unit.setFault({.fault = c.fault});
        // Noted before the poll, because the late reply is measured from the moment of the
        // request.
        const Micros askedAt = d.now;
        c.check(timedPoll(d), askedAt);
        EXPECT_EQ(d.unit.counters().faults[static_cast<std::size_t>(c.fault)], 1u);
        // Of all the faults in the table only the hang-up takes the line down.
        EXPECT_EQ(d.unit.lineDown(), c.fault == Fault::HangUp);
    }
}

TEST(SimUnitFaults, WrongLeadGivesABlockTheOtherBlocksLead)
{
    UnitDriver d;
    d.unit.setFault({.fault = Fault::WrongLead});
    // A configuration block normally starts with 0x01 and a diagnostics block with 0x02; the fault
    // swaps them. One setting spoils both replies.
    EXPECT_EQ(d.config().front(), 0x02);
    EXPECT_EQ(d.diag().front(), 0x01);
}

TEST(SimUnitFaults, AShortBlockLacksItsLastTwoBytes)
{
    UnitDriver d;
    d.unit.setFault({.fault = Fault::ShortReply});
    const auto block = d.config();
    // 32 of the 34 bytes arrive: the trail and the last register are missing.
    EXPECT_EQ(block, Bytes(kFactoryBlock.begin(), kFactoryBlock.end() - 2));
}

TEST(SimUnitFaults, EveryAndAfterPickTheRepliesThatAreSpoilt)
{
    UnitDriver d;
    // The first two replies pass, then the third is hit and every third one after it: indexes 2, 5
    // and 8 of the ten polls.
    d.unit.setFault({.fault = Fault::NoReply, .every = 3, .after = 2});
    std::string pattern;
    for (int i = 0; i < 10; ++i)
        pattern += d.poll().empty() ? 'x' : '.';
    EXPECT_EQ(pattern, "..x..x..x.");
    EXPECT_EQ(d.unit.counters().faults[static_cast<std::size_t>(Fault::NoReply)], 3u);

    // An empty setting ends the fault, and the next reply is sound again.
    d.unit.setFault({});
    EXPECT_EQ(d.poll().size(), 6u);
}

TEST(SimUnitFaults, AfterAHangUpNothingIsReadOrSent)
{
    UnitDriver d;
    d.unit.setFault({.fault = Fault::HangUp, .after = 1});
    EXPECT_EQ(d.poll().size(), 6u);
    EXPECT_TRUE(d.poll().empty());
    ASSERT_TRUE(d.unit.lineDown());
    // Clearing the fault does not undo the hang-up; the line state outlives the setting that
    // caused it.
    d.unit.setFault({});
    EXPECT_TRUE(d.poll().empty()) << "the line does not come back";
    // The sound poll and the poll that caused the hang-up were both understood; the third was not
    // read.
    EXPECT_EQ(d.unit.counters().framesUnderstood, 2u);
}

TEST(SimUnitFaults, CountsFramesRepliesAndBytes)
{
    UnitDriver d;
    for (int i = 0; i < 5; ++i)
        d.poll();
    // Two bytes of noise, then a well-framed but unknown command; only the latter counts as an
    // ignored frame.
    d.ask({0x55, 0x66});
    d.ask({0x02, 0x33, 0x03});
    d.config();
    const auto c = d.unit.counters();
    EXPECT_EQ(c.framesUnderstood, 6u);
    EXPECT_EQ(c.framesIgnored, 1u);
    EXPECT_EQ(c.pollReplies, 5u);
    EXPECT_EQ(c.configReplies, 1u);
    EXPECT_EQ(c.repliesSent, 6u);
    // Five poll replies of 6 bytes and one block of 34 make 64.
    EXPECT_EQ(c.bytesSent, 5u * 6 + 34);
    // Five polls of 3 bytes, the noise of 2, the unknown frame of 3 and the block request of 3
    // make 23, so rejected bytes count as received too.
    EXPECT_EQ(c.bytesReceived, 5u * 3 + 2 + 3 + 3);
    // Only a lower bound: the two noise bytes must be in it, and the test leaves open whether more
    // are.
    EXPECT_GE(c.bytesSkipped, 2u);
}

TEST(SimUnitFaults, APauseInsideAReplyIsKeptOnTheLineWhenTheDriverWakesLate)
{
    // The driver sleeps past the whole reply (a loaded machine): what it takes out at once is the
    // first half only, and the second half falls due the pause after the first went out.
    for (const Micros late : {5 * kMillisecond, 320 * kMillisecond, 2 * kSecond}) {
        SCOPED_TRACE(late);
        UnitDriver d;
        d.unit.keepSentReplies(true);
        d.unit.setFault({.fault = Fault::PauseInReply});
        d.unit.receive(Bytes{0x02, 0x0F, 0x03}, 0);
        // Even the shortest delay wakes at 8.625 ms, when a reply without a pause would be
        // complete at 6.75 ms.
        const Micros wokeAt = 3625 + late;  // the third byte was due at 3.625 ms
        const auto first = d.unit.takeTimedOutput(wokeAt);
        ASSERT_EQ(first.size(), 3u) << "the bytes before the pause, never those after it";
        // The pause runs from the moment the first half was taken, not from when it was due, so
        // 299 ms after waking there is still nothing.
        EXPECT_TRUE(d.unit.takeTimedOutput(wokeAt + 299 * kMillisecond).empty());
        ASSERT_TRUE(d.unit.nextOutputAt().has_value());
        EXPECT_GE(*d.unit.nextOutputAt() - wokeAt, 300 * kMillisecond);
        // The unit was read directly above, so the driver's clock is moved to the waking time by
        // hand before it goes on.
        d.now = wokeAt;
        const auto second = d.passTimed(kSecond);
        ASSERT_EQ(second.size(), 3u);
        EXPECT_EQ(second.back().value, 0x03);
        const auto sent = d.unit.takeSentReplies();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fault, Fault::PauseInReply);
        // The record holds the time the bytes were really taken, not the 1541 us at which the
        // first was due.
        EXPECT_EQ(sent[0].firstOutAt, wokeAt);
        EXPECT_GE(sent[0].longestQuiet, 300 * kMillisecond) << "the quiet as the bytes were taken out";
    }
}

TEST(SimUnitFaults, TheRepliesBehindAKeptPauseWaitForIt)
{
    UnitDriver d;
    // With every second reply spoilt, the first is hit and the second stays sound.
    d.unit.setFault({.fault = Fault::PauseInReply, .every = 2});
    // A paused poll reply, then a sound one asked for meanwhile; the driver wakes 400 ms late.
    d.unit.receive(Bytes{0x02, 0x0F, 0x03}, 0);
    d.unit.receive(Bytes{0x02, 0x0F, 0x03}, 100 * kMillisecond);
    const Micros wokeAt = 400 * kMillisecond;
    ASSERT_EQ(d.unit.takeTimedOutput(wokeAt).size(), 3u);
    d.now = wokeAt;
    const auto rest = d.passTimed(kSecond);
    // Three bytes of the paused reply and six of the sound one.
    ASSERT_EQ(rest.size(), 9u);
    EXPECT_GE(rest[0].at - wokeAt, 300 * kMillisecond);
    // Nine bytes in a row span eight byte times, about 8.3 ms, so there is no room for another
    // pause between the two replies.
    EXPECT_LT(rest[8].at - rest[0].at, 10 * kMillisecond) << "the second reply right behind the first";
}

TEST(SimUnitSentReplies, AReplyTakenOnTimeIsRecordedWithTheTimesItWentOut)
{
    UnitDriver d;
    d.unit.keepSentReplies(true);
    d.poll();
    auto sent = d.unit.takeSentReplies();
    ASSERT_EQ(sent.size(), 1u);
    // 500 us to react plus one byte time of 1041.67 us, cut to whole microseconds; the sixth byte
    // ends at 500 + 6 x 1041.67 = 6750.
    EXPECT_EQ(sent[0].firstOutAt, 1541);
    EXPECT_EQ(sent[0].lastOutAt, 6750);
    EXPECT_LE(sent[0].longestQuiet, 1042);

    // Taken in one go late: one write, no quiet inside.
    d.unit.receive(Bytes{0x02, 0x0F, 0x03}, d.now);
    const Micros at = d.now + 50 * kMillisecond;
    // The bytes themselves are not needed: taking them out is what completes the record.
    d.unit.takeOutput(at);
    sent = d.unit.takeSentReplies();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].firstOutAt, at);
    EXPECT_EQ(sent[0].lastOutAt, at);
    EXPECT_EQ(sent[0].longestQuiet, 0);
}
