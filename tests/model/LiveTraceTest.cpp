#include "model/LiveTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn::model;

namespace {

constexpr int kThreshold = 25;  // 0.50 V

// Lambda counts one poll apart (10 ms, as at 100 polls a second).
std::vector<Reading> trace(const std::vector<int>& lambdas, int stepMs = 10)
{
    std::vector<Reading> out;
    std::int64_t t = 1000;
    for (int l : lambdas) {
        out.push_back({t, 0, static_cast<std::uint8_t>(l), 0});
        t += stepMs;
    }
    return out;
}

// Rich (45) and lean (5) in turn, `half` polls each, `periods` times.
std::vector<int> squareWave(int periods, int half)
{
    std::vector<int> out;
    for (int p = 0; p < periods; ++p) {
        out.insert(out.end(), static_cast<std::size_t>(half), 45);
        out.insert(out.end(), static_cast<std::size_t>(half), 5);
    }
    return out;
}

struct TraceCase {
    std::string name;
    std::vector<int> lambdas;
    int switches;
    double perSecond;
    std::optional<double> richShare;
    std::optional<int> min;
    std::optional<int> max;
};

}  // namespace

TEST(LoopFigures, ReadTheLoopFromTheseTraces)
{
    const std::vector<TraceCase> cases = {
        // 5 periods of 0.2 s rich, 0.2 s lean: 9 switches over 3.99 s.
        {"clean square wave", squareWave(5, 20), 9, 9 * 1000.0 / 1990.0, 1000.0 / 1990.0, 5, 45},
        // One count either side of the threshold is noise, not switching; the share still counts
        // every reading above the threshold as rich.
        {"noise around the threshold", {24, 25, 26, 25, 24, 26, 24, 25, 26, 24}, 0, 0.0, 3.0 / 9.0, 24, 26},
        // Noise that does reach past the band counts.
        {"wide noise", {22, 28, 22, 28, 22}, 4, 4 * 1000.0 / 40.0, 0.5, 22, 28},
        {"stuck rich", std::vector<int>(300, 50), 0, 0.0, 1.0, 50, 50},
        {"stuck lean", std::vector<int>(300, 0), 0, 0.0, 0.0, 0, 0},
        {"a single reading", {40}, 0, 0.0, 1.0, 40, 40},
        {"empty", {}, 0, 0.0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto samples = trace(c.lambdas);
        const LoopFigures f = loopFigures(samples, kThreshold);
        EXPECT_EQ(f.switches, c.switches);
        EXPECT_NEAR(f.switchesPerSecond, c.perSecond, 1e-9);
        ASSERT_EQ(f.richShare.has_value(), c.richShare.has_value());
        if (c.richShare) {
            EXPECT_NEAR(*f.richShare, *c.richShare, 1e-9);
        }
        EXPECT_EQ(f.lambdaMin, c.min);
        EXPECT_EQ(f.lambdaMax, c.max);
    }
}

TEST(LoopFigures, WeighRichShareByTimeNotByReadings)
{
    // Rich for 900 ms, then lean readings 10 ms apart for 100 ms: 90 % rich though most readings
    // are lean.
    std::vector<Reading> s{{0, 0, 40, 0}};
    for (int t = 900; t <= 1000; t += 10)
        s.push_back({t, 0, 10, 0});
    EXPECT_NEAR(*richShare(s, kThreshold), 0.9, 1e-9);
}

TEST(LiveTrace, KeepsTheNewestSamplesInOneSpanAcrossManyWrapArounds)
{
    LiveTrace trace(100);
    for (int i = 0; i < 1234; ++i)
        trace.append({i, 0, static_cast<std::uint8_t>(i % 256), 0});
    const auto all = trace.samples();
    ASSERT_EQ(all.size(), 100u);
    for (std::size_t k = 0; k < all.size(); ++k)
        EXPECT_EQ(all[k].timeMs, 1134 + static_cast<std::int64_t>(k));
}

TEST(LiveTrace, WindowTakesTheSamplesWithinBothEnds)
{
    LiveTrace trace(50);
    for (int i = 0; i < 10; ++i)
        trace.append({i * 100, 0, 0, 0});
    const auto w = trace.window(200, 500);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w.front().timeMs, 200);
    EXPECT_EQ(w.back().timeMs, 500);
    EXPECT_TRUE(trace.window(950, 2000).empty());
    EXPECT_EQ(trace.window(-100, 50).size(), 1u);
    EXPECT_TRUE(trace.window(500, 200).empty());
    trace.clear();
    EXPECT_TRUE(trace.empty());
}
