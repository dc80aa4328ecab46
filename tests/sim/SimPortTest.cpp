// SimPort: the unit behind link::Port on the manual clock.

#include "UnitDriver.h"
#include "support/ManualClock.h"
#include "support/SimPort.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::sim::testing;

TEST(SimPort, DeliversEachByteAtTheMillisecondItIsDueAndNothingFromInsideWrite)
{
    vorn::testing::ManualClock clock;
    sim::SimUnit unit;
    vorn::testing::SimPort port(unit, clock);
    // One entry is made per callback, so the list shows how the bytes were grouped as well as when
    // they came.
    std::vector<std::pair<std::int64_t, std::size_t>> events;  // time, bytes
    port.onBytes = [&](std::span<const std::uint8_t> b) { events.emplace_back(clock.now(), b.size()); };
    std::string error;
    ASSERT_TRUE(port.open("sim", error));

    const Bytes poll = {0x02, 0x0F, 0x03};
    ASSERT_TRUE(port.write(poll));
    // The clock has not moved since the write, so anything recorded by now would have come from
    // inside it.
    EXPECT_TRUE(events.empty()) << "a reply is its own event, never part of the write";
    clock.advance(10);
    // Bytes complete at 1.54, 2.58, 3.63, 4.67, 5.71 and 6.75 ms arrive at the next whole millisecond.
    const std::vector<std::pair<std::int64_t, std::size_t>> expected = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}};
    // Byte times are rounded up to the clock's step: 1.54 ms is delivered at 2 and 6.75 ms at 7.
    // No two bytes share a millisecond, so each arrives alone.
    EXPECT_EQ(events, expected);
    ASSERT_EQ(port.delivered.size(), 6u);
    EXPECT_EQ(port.delivered.front(), 0x02);
    EXPECT_EQ(port.delivered.back(), 0x03);
}

TEST(SimPort, ReportsAHangUpOnceAsAnEventOfItsOwnAndRefusesWritesAfterIt)
{
    vorn::testing::ManualClock clock;
    sim::SimUnit unit;
    vorn::testing::SimPort port(unit, clock);
    int failures = 0;
    port.onFailure = [&](const std::string&) { ++failures; };
    std::string error;
    ASSERT_TRUE(port.open("sim", error));
    unit.setFault({.fault = sim::Fault::HangUp});

    // The write that meets the hang-up still succeeds; the failure follows as a separate event on
    // the next clock step. Only later writes are refused.
    ASSERT_TRUE(port.write(Bytes{0x02, 0x0F, 0x03}));
    EXPECT_EQ(failures, 0);
    clock.advance(1);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(port.write(Bytes{0x02, 0x0F, 0x03}));
    // A further 100 ms gives a repeated report time to appear.
    clock.advance(100);
    EXPECT_EQ(failures, 1);
    port.close();
    EXPECT_FALSE(port.open("sim", error)) << "the line does not come back";
}
