/*
 * Checks how one live reading and the configuration block become what the window draws. Through
 * liveView the raw counts give texts, volts at 0.02 V a count, bar lengths and bar colours, with
 * registers 6 and 19 as the colour thresholds. Through thresholdMarkers the block alone, without a
 * reading, gives the pixel positions of the markers over the bars. The cases sit on the edges:
 * equality with a threshold, counts past the end of the lambda bar, and fractions of a pixel.
 */
#include "model/LiveReadings.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn::model;
using vorn::model::ConfigBlock;

namespace {

// Gives a std::string, so that comparing with a C string literal goes by content and a failure
// prints readable text.
std::string utf8(const QString& s)
{
    return s.toStdString();
}

// Sets the lambda threshold (register 6) and the three TPS boundaries (17 to 19). The casts keep
// the low eight bits, so an argument outside 0 to 255 would arrive as another value.
ConfigBlock blockWith(int lambdaThreshold, int t1, int t2, int t3)
{
    ConfigBlock b;
    b.setReg(6, static_cast<std::uint8_t>(lambdaThreshold));
    b.setReg(17, static_cast<std::uint8_t>(t1));
    b.setReg(18, static_cast<std::uint8_t>(t2));
    b.setReg(19, static_cast<std::uint8_t>(t3));
    return b;
}

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x008000;

}  // namespace

TEST(LiveReadings, WritesVoltsWithTwoDecimalsAndAPoint)
{
    const struct {
        int count;
        const char* text;
    } cases[] = {
        {0, "0.00 V"}, {1, "0.02 V"}, {5, "0.10 V"}, {25, "0.50 V"},
        {50, "1.00 V"}, {99, "1.98 V"}, {128, "2.56 V"}, {255, "5.10 V"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(voltsText(c.count)), c.text) << c.count;
}

TEST(LiveReadings, ShowsTheCountsAsTextsAndBars)
{
    const LiveView v = liveView({.tps = 123, .lambda = 45, .position = 201}, blockWith(50, 0, 0, 200));
    EXPECT_EQ(utf8(v.lambdaText), "45");
    EXPECT_EQ(utf8(v.lambdaVolts), "0.90 V");
    EXPECT_EQ(v.lambdaGauge.progress, 45);
    EXPECT_EQ(utf8(v.tpsText), "123");
    EXPECT_EQ(utf8(v.tpsVolts), "2.46 V");
    EXPECT_EQ(v.tpsGauge.progress, 123);
    EXPECT_EQ(utf8(v.positionText), "201");
    EXPECT_EQ(v.positionProgress, 201);
}

// Only the bar is clipped: a count of 61 draws a bar of 60, while the text still says 61 and the
// volts 1.22.
TEST(LiveReadings, ALambdaAboveTheGaugeRangeFillsTheBarButShowsItsTrueCount)
{
    const struct {
        int lambda;
        int bar;
        const char* text;
        const char* volts;
    } cases[] = {
        {0, 0, "0", "0.00 V"},
        {59, 59, "59", "1.18 V"},
        {60, 60, "60", "1.20 V"},
        {61, 60, "61", "1.22 V"},
        {255, 60, "255", "5.10 V"},
    };
    for (const auto& c : cases) {
        const LiveView v = liveView({.lambda = static_cast<std::uint8_t>(c.lambda)}, ConfigBlock{});
        EXPECT_EQ(v.lambdaGauge.progress, c.bar) << c.lambda;
        EXPECT_EQ(utf8(v.lambdaText), c.text) << c.lambda;
        EXPECT_EQ(utf8(v.lambdaVolts), c.volts) << c.lambda;
    }
    // A reading's counts are unsigned bytes and can't be negative, so the lower limit is tested on
    // gaugeProgress directly.
    EXPECT_EQ(gaugeProgress(-3, 60), 0);
}

// The comparison is strictly greater and takes the raw count, not the clipped bar: lambda 61
// against a threshold of 60 has its bar at 60, which is not above the threshold, yet it must be
// red.
TEST(LiveReadings, TurnsABarRedOnlyAboveItsThreshold)
{
    const struct {
        const char* what;
        int lambda, lambdaThreshold;
        std::uint32_t lambdaColour;
        int tps, boundary3;
        std::uint32_t tpsColour;
    } cases[] = {
        {"equal is still green", 30, 30, kGreen, 150, 150, kGreen},
        {"one more is red", 31, 30, kRed, 151, 150, kRed},
        {"below is green", 0, 30, kGreen, 0, 150, kGreen},
        {"a zero threshold: zero green", 0, 0, kGreen, 0, 0, kGreen},
        {"a zero threshold: one red", 1, 0, kRed, 1, 0, kRed},
        {"nothing passes a threshold of 255", 255, 255, kGreen, 255, 255, kGreen},
        {"a threshold above the lambda gauge's range", 61, 60, kRed, 200, 10, kRed},
    };
    for (const auto& c : cases) {
        const LiveView v = liveView({.tps = static_cast<std::uint8_t>(c.tps),
                                     .lambda = static_cast<std::uint8_t>(c.lambda)},
                                    blockWith(c.lambdaThreshold, 0, 0, c.boundary3));
        EXPECT_EQ(rgb(v.lambdaGauge.colour), c.lambdaColour) << c.what;
        EXPECT_EQ(rgb(v.tpsGauge.colour), c.tpsColour) << c.what;
    }
}

TEST(LiveReadings, TheTpsColourComparesWithBoundaryThreeAlone)
{
    // Boundaries 1 and 2 above the reading do not matter; only register 19 does.
    const LiveView v = liveView({.tps = 100}, blockWith(0, 250, 250, 99));
    EXPECT_EQ(rgb(v.tpsGauge.colour), kRed);
    const LiveView w = liveView({.tps = 100}, blockWith(0, 10, 10, 100));
    EXPECT_EQ(rgb(w.tpsGauge.colour), kGreen);
}

// The window's bars: the large ones start at 20 and are 600 wide under 20 px markers, the small
// ones start at 130 and are 100 wide under 10 px markers.
constexpr MarkerGeometry kWindowBars{{20, 600, 20}, {20, 600, 20}, {130, 100, 10}, {130, 100, 10}};

// A marker's left edge is value * width / range, cut to a whole pixel, plus the bar's start, less
// half the marker's width. The range is 60 for lambda and 256 for TPS. TPS 50 gives 117.2 on a
// large bar, so 117 + 20 - 10 = 127, and 19.5 on a small one, so 19 + 130 - 5 = 144. Nothing is
// clipped: lambda 255 lands at 2550 + 10 = 2560.
TEST(ThresholdMarkers, PutEachMarkerCentreOverItsValue)
{
    const struct {
        const char* what;
        int lambda, t1, t2, t3;
        ThresholdMarkers expected;
    } cases[] = {
        {"zero registers: where the window starts them", 0, 0, 0, 0,
         {10, 10, 10, 10, 125, 125, 125, 125}},
        {"lambda 60 and TPS 255 at the ends of the bars", 60, 255, 255, 255,
         {610, 607, 607, 607, 225, 224, 224, 224}},
        {"each TPS marker reads its own register", 30, 50, 128, 200,
         {310, 127, 310, 478, 175, 144, 175, 203}},
        {"a lambda threshold above 60 lies beyond the bars", 61, 1, 2, 3,
         {620, 12, 14, 17, 226, 125, 125, 126}},
        {"the largest lambda threshold", 255, 0, 0, 0, {2560, 10, 10, 10, 550, 125, 125, 125}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thresholdMarkers(blockWith(c.lambda, c.t1, c.t2, c.t3), kWindowBars), c.expected) << c.what;
}

TEST(ThresholdMarkers, FollowTheirBarWhenItMovesOrWidens)
{
    // One bar of the four changes, so a marker worked out from another bar's geometry would show.
    // TPS 255 now lands at 1195 + 40 - 10 = 1225.
    MarkerGeometry wider = kWindowBars;
    wider.tpsLarge = {40, 1200, 20};
    const ThresholdMarkers m = thresholdMarkers(blockWith(30, 0, 128, 255), wider);
    EXPECT_EQ(m.tps1, 30) << "the marker's centre over the bar's left end";
    EXPECT_EQ(m.tps2, 630);
    EXPECT_EQ(m.tps3, 1225);
    EXPECT_EQ(m.hraniceLambda, 310) << "the lambda bar kept its place";
}
