// Replies leave at the speed of a 9600 8N1 line: ten bit times, about 1.04 ms, a byte.

#include "UnitDriver.h"

#include <gtest/gtest.h>

using namespace vorn::sim;
using namespace vorn::sim::testing;

namespace {
// All bytes are taken out in one go after the wait, yet each carries the time at which it was due,
// so the pacing can still be read from them.
std::vector<OutByte> timed(UnitDriver& d, const Bytes& request, Micros wait = 200 * kMillisecond)
{
    d.unit.receive(request, d.now);
    d.now += wait;
    d.unit.advanceTo(d.now);
    return d.unit.takeTimedOutput(d.now);
}
}  // namespace

TEST(SimUnitPacing, APollReplyTakesSixByteTimesAtNineThousandSixHundredBaud)
{
    UnitDriver d;
    // Starting at 1 s shows that the times count from the request and not from zero.
    d.now = 1 * kSecond;
    const auto out = timed(d, {0x02, 0x0F, 0x03});
    ASSERT_EQ(out.size(), 6u);
    // Half a millisecond to react, then each byte complete 1041.67 us after the one before.
    const Micros expected[] = {1541, 2583, 3625, 4666, 5708, 6750};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(out[i].at - 1 * kSecond, expected[i]) << "byte " << i;
}

TEST(SimUnitPacing, ABlockTakesAboutThirtyFiveMilliseconds)
{
    UnitDriver d;
    const auto out = timed(d, {0x02, 0xFF, 0x03});
    ASSERT_EQ(out.size(), 34u);
    EXPECT_EQ(out.back().at - out.front().at, 34375) << "33 byte times";
    for (std::size_t i = 1; i < out.size(); ++i) {
        // The fraction of 1041.67 us is carried along, so gaps of 1041 and 1042 mix and the block
        // does not drift.
        const Micros gap = out[i].at - out[i - 1].at;
        EXPECT_TRUE(gap == 1041 || gap == 1042) << "gap " << gap << " before byte " << i;
    }
}

TEST(SimUnitPacing, AReplyWaitsUntilTheLineIsFreeOfTheOneBefore)
{
    UnitDriver d;
    // Both requests arrive together, so the second reply is ready while the first still occupies
    // the line.
    const auto out = timed(d, {0x02, 0xFF, 0x03, 0x02, 0x0F, 0x03});
    ASSERT_EQ(out.size(), 40u);
    // The block ends at 500 + 34 x 1041.67 = 35916 us in whole microseconds, and the poll reply
    // counts from there without a new reaction time.
    EXPECT_EQ(out[34].at - out[33].at, 1041) << "the poll reply follows the block without overlapping it";
}

TEST(SimUnitPacing, NothingIsTakenBeforeItIsDue)
{
    UnitDriver d;
    d.unit.receive(Bytes{0x02, 0x0F, 0x03}, 0);
    ASSERT_EQ(d.unit.nextOutputAt(), Micros{1541});
    EXPECT_TRUE(d.unit.takeOutput(1540).empty());
    // At 3000 us the bytes due at 1541 and 2583 are ready; the third, due at 3625, stays queued.
    EXPECT_EQ(d.unit.takeOutput(3000).size(), 2u);
    EXPECT_EQ(d.unit.nextOutputAt(), Micros{3625});
}

TEST(SimUnitPacing, BaudZeroSendsTheWholeReplyAtOnce)
{
    UnitDriver d;
    d.unit.setBaud(0);
    // The reaction time is separate from the baud rate and would still delay the reply by half a
    // millisecond.
    d.unit.setTurnaround(0);
    const auto out = timed(d, {0x02, 0xFF, 0x03});
    ASSERT_EQ(out.size(), 34u);
    EXPECT_EQ(out.front().at, 0);
    EXPECT_EQ(out.back().at, 0);
}
