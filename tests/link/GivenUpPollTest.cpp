// The look-ahead for a poll reply that comes late belongs to the one poll a request stopped
// waiting for: a poll that a slow unit answers after the guard, with no request waiting, arms
// nothing for a later request.

#include "EngineFixture.h"

using namespace vorn::testing;

using GivenUpPoll = EngineFixture;

TEST_F(GivenUpPoll, ASlowPollReplyWithNoRequestWaitingArmsNoLookAheadForALaterRequest)
{
    Bytes record = block(0x02, 0x44);
    record[5] = 0x03;  // begins like a poll reply
    Bytes next = block(0x02, 0x66);
    openAndPoll(250);
    clock.advance(250);  // a poll
    clock.advance(80);   // the guard has run out long before the slow unit answers
    port.deliver(pollReply(1, 2, 3));
    ASSERT_EQ(live.size(), 1u);
    clock.advance(20);
    takeFrames();
    engine.readDiagnostics();
    engine.readDiagnostics();  // clicked twice
    ASSERT_EQ(takeFrames().size(), 2u);
    clock.advance(80);
    port.deliver(record);
    clock.advance(40);
    port.deliver(next);
    clock.advance(400);
    ASSERT_FALSE(diags.empty());
    EXPECT_EQ(diags.front(), record) << "the first record is taken whole, not cut as a late poll reply";
}
