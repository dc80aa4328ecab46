#include "model/Calibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn::model;

namespace {

// Samples one poll apart; each value goes into every channel the case reads.
std::vector<Reading> tpsTrace(const std::vector<int>& tps, int stepMs = 10)
{
    std::vector<Reading> out;
    std::int64_t t = 5000;
    for (int v : tps) {
        out.push_back({t, static_cast<std::uint8_t>(v), 0, 0});
        t += stepMs;
    }
    return out;
}

std::vector<int> repeat(int value, int count) { return std::vector<int>(static_cast<std::size_t>(count), value); }

std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---------------------------------------------------------------------------------------------

struct SteadyCase {
    std::string name;
    std::vector<int> tps;
    std::optional<Steady> expected;
};

class SteadinessTest : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadinessTest, aReadingIsSteadyOnlyOnceItHasHeldWithinTheToleranceForTheHoldTime)
{
    const SteadyCase& c = GetParam();
    // 10 ms apart: 101 samples span exactly 1000 ms.
    EXPECT_EQ(steadyAtEnd(tpsTrace(c.tps), Channel::Tps, {1000, 3}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Traces, SteadinessTest,
    ::testing::Values(SteadyCase{"Empty", {}, std::nullopt},
                      SteadyCase{"OneSecondFlat", repeat(20, 101), Steady{20, 0}},
                      SteadyCase{"JustUnderOneSecond", repeat(20, 100), std::nullopt},
                      SteadyCase{"NoiseOfThreeCountsIsSteady", join({repeat(20, 50), repeat(23, 51)}), Steady{23, 3}},
                      SteadyCase{"FourCountsIsStillMoving", join({repeat(20, 50), repeat(24, 51)}), std::nullopt},
                      // The pedal moved 1.2 s ago; the last second is flat.
                      SteadyCase{"MovedBeforeTheHeldSecond", join({repeat(200, 20), repeat(30, 101)}), Steady{30, 0}},
                      SteadyCase{"MovedWithinTheHeldSecond", join({repeat(30, 101), repeat(200, 1)}), std::nullopt},
                      SteadyCase{"MedianOfTheHeldSpan", join({repeat(40, 60), repeat(42, 41)}), Steady{40, 2}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------

struct TpsCase {
    std::string name;
    int released;
    int pressed;
    TpsFractions fractions;
    TpsRefusal refusal;
    bool rising;
    std::array<int, 3> boundaries;
};

class TpsProposalTest : public ::testing::TestWithParam<TpsCase> {};

TEST_P(TpsProposalTest, boundariesLieAtTheFractionsOfTheTravelCountedFromTheReleasedPedal)
{
    const TpsCase& c = GetParam();
    const TpsOutcome out = proposeTpsBoundaries(c.released, c.pressed, c.fractions);
    EXPECT_EQ(out.refusal, c.refusal);
    EXPECT_EQ(out.proposal.rising, c.rising);
    if (c.refusal == TpsRefusal::None) {
        EXPECT_EQ(out.proposal.boundaries, c.boundaries);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pedals, TpsProposalTest,
    ::testing::Values(
        // 0.4 V .. 4.4 V: travel 200; 10 %, 35 %, 65 % of it above 20.
        TpsCase{"RisingSensor", 20, 220, {}, TpsRefusal::None, true, {40, 90, 150}},
        // The same sensor wired the other way: idle is the highest boundary.
        TpsCase{"FallingSensor", 220, 20, {}, TpsRefusal::None, false, {200, 150, 90}},
        TpsCase{"ChosenFractions", 0, 100, {0.2, 0.5, 0.8}, TpsRefusal::None, true, {20, 50, 80}},
        TpsCase{"HalvesRoundToTheNearest", 10, 45, {}, TpsRefusal::None, true, {14, 22, 33}},
        TpsCase{"FullRange", 0, 255, {0.01, 0.5, 0.99}, TpsRefusal::None, true, {3, 128, 252}},
        TpsCase{"TravelOfExactlyHalfAVolt", 100, 125, {}, TpsRefusal::None, true, {103, 109, 116}},
        TpsCase{"TravelJustUnderHalfAVolt", 100, 124, {}, TpsRefusal::TravelTooSmall, true, {}},
        TpsCase{"NoTravelAtAll", 60, 60, {}, TpsRefusal::TravelTooSmall, false, {}},
        TpsCase{"FractionsNotRising", 20, 220, {0.5, 0.4, 0.8}, TpsRefusal::FractionsOutOfOrder, true, {}},
        TpsCase{"FractionAtTheEnd", 20, 220, {0.1, 0.5, 1.0}, TpsRefusal::FractionsOutOfOrder, true, {}},
        TpsCase{"FractionAtZero", 20, 220, {0.0, 0.5, 0.8}, TpsRefusal::FractionsOutOfOrder, true, {}}),
    [](const auto& info) { return info.param.name; });

TEST(TpsDirection, onlyBitZeroOfTpsstFollowsTheMeasuredDirection)
{
    EXPECT_EQ(tpsstWithDirection(0xF0, true), 0xF1);
    EXPECT_EQ(tpsstWithDirection(0xF1, false), 0xF0);
    EXPECT_EQ(tpsstWithDirection(0x01, true), 0x01);
    EXPECT_EQ(tpsstWithDirection(0xFF, false), 0xFE);
}

// ---------------------------------------------------------------------------------------------

std::vector<Reading> loopTrace(const std::vector<int>& positions, const std::vector<int>& lambdas)
{
    std::vector<Reading> out;
    for (std::size_t i = 0; i < positions.size(); ++i)
        out.push_back({static_cast<std::int64_t>(i) * 100, 60, static_cast<std::uint8_t>(lambdas[i]),
                       static_cast<std::uint8_t>(positions[i])});
    return out;
}

TEST(StepperWindow, theObservationIsTheLowestHighestAndMedianPositionWithTheSwitchesSeen)
{
    // Threshold 30: lean 10 / rich 45 in turn, four changes.
    const auto seen = observeWindow(loopTrace({44, 46, 47, 45, 43, 42, 44}, {10, 45, 45, 10, 10, 45, 10}), 30);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, (WindowObservation{42, 47, 44, 4, 600}));
    EXPECT_FALSE(observeWindow({}, 30));
}

struct WindowCase {
    std::string name;
    int lowest, highest, typical, margin;
    WindowProposal expected;
};

class WindowProposalTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowProposalTest, theWindowIsTheObservedRangeWidenedByTheMarginWithinTheByteAndMaxNeverBelowMin)
{
    const WindowCase& c = GetParam();
    const WindowProposal p = proposeWindow({c.lowest, c.highest, c.typical, 10, 20000}, c.margin);
    EXPECT_EQ(p, c.expected);
    EXPECT_GE(p.max, p.min);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, WindowProposalTest,
    ::testing::Values(WindowCase{"Default", 42, 48, 45, 10, {58, 32}},
                      WindowCase{"NoMargin", 42, 48, 45, 0, {48, 42}},
                      WindowCase{"ClampedAtTheTop", 240, 250, 245, 10, {255, 230}},
                      WindowCase{"ClampedAtTheBottom", 3, 12, 8, 10, {22, 0}},
                      WindowCase{"MarginWiderThanTheByte", 100, 120, 110, 300, {255, 0}},
                      WindowCase{"NegativeMarginNarrows", 40, 60, 50, -5, {55, 45}},
                      WindowCase{"NegativeMarginPastTheMiddleClosesOnTheTypical", 40, 60, 52, -15, {52, 52}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------

// A narrow-band probe at 10 ms a reading: lean (0.10 V) for `hold` readings, then `rise` readings in
// the band (0.50 V on the way up), rich (0.90 V) for `hold`, then `fall` readings in the band
// (0.40 V on the way down), `cycles` times.
// A transition with n readings in the band takes (n + 1) * 10 ms from the last reading under 0.3 V
// to the first over 0.6 V.
std::vector<Reading> probeTrace(int cycles, int hold, int rise, int fall, int lean = 5, int rich = 45)
{
    std::vector<int> l;
    for (int c = 0; c < cycles; ++c) {
        auto part = join({repeat(lean, hold), repeat(25, rise), repeat(rich, hold), repeat(20, fall)});
        l.insert(l.end(), part.begin(), part.end());
    }
    l.insert(l.end(), static_cast<std::size_t>(hold), lean);
    std::vector<Reading> out;
    for (std::size_t i = 0; i < l.size(); ++i)
        out.push_back({static_cast<std::int64_t>(i) * 10, 120, static_cast<std::uint8_t>(l[i]), 80});
    return out;
}

TEST(ProbeFiguresTest, responseTimesRunFromTheLastReadingOutsideTheBandToTheFirstBeyondIt)
{
    const ProbeFigures f = probeFigures(probeTrace(5, 40, 4, 7));
    EXPECT_EQ(f.leanToRich.ms, (std::vector<int>{50, 50, 50, 50, 50}));
    EXPECT_EQ(f.richToLean.ms, (std::vector<int>{80, 80, 80, 80, 80}));
    EXPECT_EQ(f.leanToRich.median(), 50);
    EXPECT_EQ(f.richToLean.worst(), 80);
    ASSERT_TRUE(f.ratio());
    EXPECT_DOUBLE_EQ(*f.ratio(), 50.0 / 80.0);
    EXPECT_EQ(f.resolutionMs, 10);
    EXPECT_EQ(f.switches, 10);
    EXPECT_EQ(f.lowest, 5);
    EXPECT_EQ(f.highest, 45);
    // Five cycles of 91 readings and a last lean hold: 495 readings, 4940 ms.
    EXPECT_EQ(f.spanMs, 4940);
    EXPECT_NEAR(f.switchesPerSecond, 10 / 4.94, 1e-9);
    // Rich (over 0.45 V): 40 readings of 0.90 V and 4 of 0.50 V a cycle, each held 10 ms.
    ASSERT_TRUE(f.richShare);
    EXPECT_NEAR(*f.richShare, 5 * 440 / 4940.0, 1e-9);
}

TEST(ProbeFiguresTest, aSwingThatTurnsBackInsideTheBandIsNoTransition)
{
    // Lean, into the band and back to lean: nothing completed.
    std::vector<Reading> s;
    const std::vector<int> l = join({repeat(5, 10), repeat(25, 5), repeat(5, 10), repeat(40, 10)});
    for (std::size_t i = 0; i < l.size(); ++i)
        s.push_back({static_cast<std::int64_t>(i) * 10, 0, static_cast<std::uint8_t>(l[i]), 0});
    const ProbeFigures f = probeFigures(s);
    // Only the last swing completes: from the last lean reading (index 24) to index 25.
    EXPECT_EQ(f.leanToRich.ms, (std::vector<int>{10}));
    EXPECT_TRUE(f.richToLean.ms.empty());
    // The band's edges themselves (0.30 V, 0.60 V) are inside it.
    std::vector<Reading> edges;
    const std::vector<int> e = {15, 30, 15, 30, 14, 30, 31};
    for (std::size_t i = 0; i < e.size(); ++i)
        edges.push_back({static_cast<std::int64_t>(i) * 10, 0, static_cast<std::uint8_t>(e[i]), 0});
    EXPECT_EQ(probeFigures(edges).leanToRich.ms, (std::vector<int>{20}));
}

struct ProbeCase {
    std::string name;
    std::vector<Reading> trace;
    ProbeVerdicts expected;
    bool healthy;
};

class ProbeVerdictTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeVerdictTest, eachFigureIsJudgedAgainstItsLimit)
{
    const ProbeCase& c = GetParam();
    const ProbeVerdicts v = judgeProbe(probeFigures(c.trace));
    EXPECT_EQ(v, c.expected);
    EXPECT_EQ(v.healthy(), c.healthy);
}

constexpr Verdict G = Verdict::Good;
constexpr Verdict B = Verdict::Bad;
constexpr Verdict N = Verdict::NotMeasured;

INSTANTIATE_TEST_SUITE_P(
    Probes, ProbeVerdictTest,
    ::testing::Values(
        // 40 + 40 readings a half: 1.0 s rich, 1.0 s lean: two switches a second.
        ProbeCase{"Healthy", probeTrace(15, 40, 4, 4), {G, G, G, G, G, G, G}, true},
        // 400 ms through the band both ways.
        ProbeCase{"Lazy", probeTrace(15, 40, 39, 39), {G, G, G, G, B, B, G}, false},
        // Quick to rich, slow back: the ratio shows it.
        ProbeCase{"LazyToLean", probeTrace(15, 40, 4, 14), {G, G, G, G, G, B, B}, false},
        // 90 ms median is fine, one 310 ms swing is not.
        ProbeCase{"OneSlowSwing",
                  [] {
                      auto t = probeTrace(15, 40, 8, 8);
                      auto slow = probeTrace(1, 40, 30, 8);
                      const std::int64_t at = t.back().timeMs + 10;
                      for (auto s : slow) {
                          s.timeMs += at;
                          t.push_back(s);
                      }
                      return t;
                  }(),
                  {G, G, G, G, B, G, G},
                  false},
        // Lean reads 0.26 V: a probe biased rich never swings under 0.2 V.
        ProbeCase{"BiasedRich", probeTrace(15, 40, 4, 4, 13, 45), {B, G, G, G, G, G, G}, false},
        // Rich reads 0.64 V: biased lean.
        ProbeCase{"BiasedLean", probeTrace(15, 40, 4, 4, 5, 32), {G, B, G, G, G, G, G}, false},
        // 4 s a half: a quarter of a switch a second.
        ProbeCase{"SlowLoop", probeTrace(2, 400, 4, 4), {G, G, B, G, G, G, G}, false},
        // Stuck lean: never rich, nothing timed.
        ProbeCase{"StuckLean", probeTrace(0, 3000, 0, 0), {G, B, B, B, B, B, B}, false},
        ProbeCase{"NoReadings", {}, {N, N, N, N, N, N, N}, false}),
    [](const auto& info) { return info.param.name; });

TEST(ProbeVerdictTest, aLoopThatHangsOnOneSideFailsTheRichShare)
{
    // Rich 1.6 s, lean 0.4 s: 80 % rich.
    std::vector<int> l;
    for (int c = 0; c < 10; ++c) {
        auto part = join({repeat(45, 160), repeat(5, 40)});
        l.insert(l.end(), part.begin(), part.end());
    }
    std::vector<Reading> s;
    for (std::size_t i = 0; i < l.size(); ++i)
        s.push_back({static_cast<std::int64_t>(i) * 10, 0, static_cast<std::uint8_t>(l[i]), 0});
    const ProbeVerdicts v = judgeProbe(probeFigures(s));
    EXPECT_EQ(v.richShare, Verdict::Bad);
    EXPECT_EQ(v.leanToRich, Verdict::Good);
}

}  // namespace
