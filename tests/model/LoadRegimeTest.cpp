/*
 * Checks the path from a TPS count to the marks on the window. loadRegime picks a regime from the
 * count, the TPS direction and the boundaries in registers 17 to 19. regimeView then turns that
 * regime and its own pair of limits, from registers 21 to 28, into box colours and marker
 * positions. RegimeMarker remembers the last view and hands one back only when it differs, so the
 * window is touched only for a real change.
 */
#include "model/LoadRegime.h"

#include <gtest/gtest.h>

using namespace vorn::model;
using vorn::model::ConfigBlock;

namespace {

// PolohaAnalog as the window has it: 600 px from 20, under 20 px markers.
constexpr vorn::model::BarGeometry kPositionBar{20, 600, 20};

// Leaves the position limits in registers 21 to 28 as a new block has them; tests that need limits
// set them afterwards.
ConfigBlock boundaries(int t1, int t2, int t3)
{
    ConfigBlock b;
    b.setReg(17, static_cast<std::uint8_t>(t1));
    b.setReg(18, static_cast<std::uint8_t>(t2));
    b.setReg(19, static_cast<std::uint8_t>(t3));
    return b;
}

// Used for the failure message only. The switch has no default, so a compiler that warns about
// unhandled enumerators can point here when a regime is added.
const char* name(Regime r)
{
    switch (r) {
    case Regime::Idle: return "idle";
    case Regime::Small: return "small load";
    case Regime::Large: return "large load";
    case Regime::Maximum: return "maximum load";
    case Regime::None: break;
    }
    return "none";
}

constexpr std::uint32_t kRegimeRed = 0xFF0000;
// The two notations differ in byte order: 8453888 is 0x80FF00, with blue in the high byte, and
// swapping the outer bytes gives 0x00FF80.
constexpr std::uint32_t kBoxGreen = 0x00FF80;  // the boxes' own colour, 8453888 as the window stores it

}  // namespace

// The boundaries are tried in the order 1, 2, 3 and the first match wins; a reading equal to a
// boundary has not passed it. Rising asks for tps <= boundary, falling for tps >= boundary, and no
// match means maximum load. The boundaries are not sorted first: rising with 150/100/200, a TPS of
// 120 is idle at once, and 160 fails 150 and 100 but meets 200, so it is large load and small load
// can't occur.
TEST(LoadRegime, PicksTheFirstRegimeWhoseBoundaryTheReadingHasNotPassed)
{
    using enum Regime;
    const struct {
        const char* what;
        bool rising;
        int t1, t2, t3;
        int tps;
        Regime expected;
    } cases[] = {
        {"rising", true, 50, 100, 150, 0, Idle},
        {"rising", true, 50, 100, 150, 50, Idle},
        {"rising", true, 50, 100, 150, 51, Small},
        {"rising", true, 50, 100, 150, 100, Small},
        {"rising", true, 50, 100, 150, 101, Large},
        {"rising", true, 50, 100, 150, 150, Large},
        {"rising", true, 50, 100, 150, 151, Maximum},
        {"rising", true, 50, 100, 150, 255, Maximum},
        {"falling", false, 200, 150, 100, 255, Idle},
        {"falling", false, 200, 150, 100, 200, Idle},
        {"falling", false, 200, 150, 100, 199, Small},
        {"falling", false, 200, 150, 100, 150, Small},
        {"falling", false, 200, 150, 100, 149, Large},
        {"falling", false, 200, 150, 100, 100, Large},
        {"falling", false, 200, 150, 100, 99, Maximum},
        {"falling", false, 200, 150, 100, 0, Maximum},
        {"rising, all boundaries 0", true, 0, 0, 0, 0, Idle},
        {"rising, all boundaries 0", true, 0, 0, 0, 1, Maximum},
        {"rising, all boundaries 0", true, 0, 0, 0, 255, Maximum},
        {"falling, all boundaries 0: always idle", false, 0, 0, 0, 0, Idle},
        {"falling, all boundaries 0: always idle", false, 0, 0, 0, 255, Idle},
        {"falling, all boundaries 255", false, 255, 255, 255, 255, Idle},
        {"falling, all boundaries 255", false, 255, 255, 255, 254, Maximum},
        {"rising, equal boundaries skip the middle regimes", true, 100, 100, 100, 100, Idle},
        {"rising, equal boundaries skip the middle regimes", true, 100, 100, 100, 101, Maximum},
        {"rising, boundaries out of order", true, 150, 100, 200, 120, Idle},
        {"rising, boundaries out of order", true, 150, 100, 200, 160, Large},
        {"rising, boundaries out of order", true, 150, 100, 200, 201, Maximum},
        {"falling, boundaries out of order", false, 100, 150, 50, 120, Idle},
        {"falling, boundaries out of order", false, 100, 150, 50, 60, Large},
        {"falling, boundaries out of order", false, 100, 150, 50, 49, Maximum},
    };
    for (const auto& c : cases) {
        const Regime got = loadRegime(c.tps, c.rising, boundaries(c.t1, c.t2, c.t3));
        EXPECT_EQ(got, c.expected) << c.what << " " << c.t1 << "/" << c.t2 << "/" << c.t3
                                   << ", TPS " << c.tps << ": got " << name(got);
    }
}

// Each regime reads its own two limits, and each marker is placed by itself with 20 px markers on
// a bar of 600 px from 20. Large load has Max 100 and Min 200: 100 * 600 / 256 = 234.4 gives 234 +
// 10 = 244, and 468.75 gives 478. A Max below its Min is thus drawn as stored, not swapped.
TEST(LoadRegime, MarksTheRegimesBoxAndItsPositionLimits)
{
    ConfigBlock b = boundaries(50, 100, 150);
    // Max, Min for idle, small, large, maximum load.
    const std::uint8_t limits[8] = {255, 0, 128, 64, 100, 200, 1, 254};
    // Max and Min alternate from register 21 on, so the regime at place k in the order idle,
    // small, large, maximum has its Max in 21 + 2k and its Min in 22 + 2k.
    for (int i = 0; i < 8; ++i)
        b.setReg(21 + i, limits[i]);

    const struct {
        int tps;
        Regime regime;
        int maxLeft, minLeft;
        std::array<std::uint32_t, 4> boxes;  // GroupBox2, 10, 11, 12
    } cases[] = {
        {10, Regime::Idle, 607, 10, {kRegimeRed, kBoxGreen, kBoxGreen, kBoxGreen}},
        {60, Regime::Small, 310, 160, {kBoxGreen, kRegimeRed, kBoxGreen, kBoxGreen}},
        {120, Regime::Large, 244, 478, {kBoxGreen, kBoxGreen, kRegimeRed, kBoxGreen}},
        {200, Regime::Maximum, 12, 605, {kBoxGreen, kBoxGreen, kBoxGreen, kRegimeRed}},
    };
    for (const auto& c : cases) {
        const RegimeView v = regimeView(loadRegime(c.tps, true, b), b, kPositionBar);
        EXPECT_EQ(v.regime, c.regime) << c.tps;
        EXPECT_EQ(v.polohaMaxLeft, c.maxLeft) << c.tps;
        EXPECT_EQ(v.polohaMinLeft, c.minLeft) << c.tps;
        EXPECT_EQ(v.boxColours, c.boxes) << c.tps;
    }
}

// With all registers zero, a TPS of 0 still meets the first boundary, so a regime is marked before
// any configuration or reading has come in.
TEST(LoadRegime, AtStartUpMarksIdleWithBothPositionMarkersAtTheLeftEnd)
{
    const RegimeView v = regimeView(loadRegime(0, true, ConfigBlock{}), ConfigBlock{}, kPositionBar);
    EXPECT_EQ(v.regime, Regime::Idle);
    EXPECT_EQ(v.polohaMaxLeft, 10);
    EXPECT_EQ(v.polohaMinLeft, 10);
    EXPECT_EQ(v.boxColours[0], kRegimeRed);
}

// GoogleTest builds a new fixture for each test, so every test starts with a marker that has shown
// nothing. The limits of large and maximum load are left unset, because no test here checks their
// marker positions.
class RegimeMarkerTest : public ::testing::Test {
protected:
    RegimeMarkerTest()
    {
        m_block = boundaries(50, 100, 150);
        m_block.setReg(21, 40);  // idle Max
        m_block.setReg(22, 20);  // idle Min
        m_block.setReg(23, 90);  // small load Max
        m_block.setReg(24, 60);  // small load Min
    }
    // Builds the view anew from m_block on each call, so a test can change a register and call
    // show again with the same TPS to see whether that change alone moves the markers. The
    // direction is always rising here.
    std::optional<RegimeView> show(int tps) { return m_marker.update(regimeView(loadRegime(tps, true, m_block), m_block, kPositionBar)); }

    ConfigBlock m_block;
    RegimeMarker m_marker;
};

TEST_F(RegimeMarkerTest, TouchesNothingWhileTheRegimeAndItsLimitsStayTheSame)
{
    ASSERT_TRUE(show(10).has_value()) << "the first call always marks";
    EXPECT_FALSE(show(10).has_value());
    EXPECT_FALSE(show(49).has_value()) << "another reading in the same regime";
    // 50 equals the first boundary and is still idle; 51 is the first count of small load.
    EXPECT_FALSE(show(50).has_value());
}

TEST_F(RegimeMarkerTest, MovesTheMarkersWhenTheRegimeChanges)
{
    ASSERT_TRUE(show(10).has_value());
    const auto changed = show(51);
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->regime, Regime::Small);
    EXPECT_EQ(changed->polohaMaxLeft, 220);  // 90 * 600 / 256 = 210.9
    EXPECT_EQ(changed->polohaMinLeft, 150);  // 60 * 600 / 256 = 140.6
    // The view handed back is also the one remembered, and the next update compares with it.
    EXPECT_EQ(m_marker.shown(), changed);
}

TEST_F(RegimeMarkerTest, MovesTheMarkersWhenTheCurrentRegimesLimitsChange)
{
    ASSERT_TRUE(show(10).has_value());
    m_block.setReg(21, 200);  // a new idle Max arrives with a configuration, the regime stays idle

    // The Max marker stood at 93 + 10 = 103 for the old limit of 40. Comparing the regime alone
    // would miss this move, so the whole view has to be compared.
    const auto moved = show(10);
    ASSERT_TRUE(moved.has_value()) << "the markers must not keep showing the old limit";
    EXPECT_EQ(moved->regime, Regime::Idle);
    EXPECT_EQ(moved->polohaMaxLeft, 478);  // 200 * 600 / 256 = 468.75
    EXPECT_EQ(moved->polohaMinLeft, 56);   // 20 * 600 / 256 = 46.9

    // Register 23 is the Max of small load, and the view of idle does not contain it.
    m_block.setReg(23, 1);  // a limit of a regime not shown changes nothing on the window
    EXPECT_FALSE(show(10).has_value());
}

TEST_F(RegimeMarkerTest, FollowsAChangeOfTheTpsDirection)
{
    ASSERT_TRUE(show(10).has_value());
    // Same count and same block, only the direction differs: falling, 10 is below 50, 100 and 150,
    // so no boundary matches and maximum load remains.
    const auto falling = m_marker.update(regimeView(loadRegime(10, false, m_block), m_block, kPositionBar));
    ASSERT_TRUE(falling.has_value());
    EXPECT_EQ(falling->regime, Regime::Maximum);
}
