// The engine behind the unit: what the poll replies show over minutes of virtual time, and what
// the on-board record counts.

#include "UnitDriver.h"

#include <gtest/gtest.h>

#include <array>

using namespace vorn::sim;
using namespace vorn::sim::testing;

namespace {

// The values of reply bytes 1, 2 and 3, widened to int.
struct Sample {
    int tps, lambda, position;
};

// The interval is both the loop step and the wait after each request, so 60 s at the default 250
// ms gives 240 samples.
std::vector<Sample> pollFor(UnitDriver& d, Micros duration, Micros every = 250 * kMillisecond)
{
    std::vector<Sample> out;
    for (Micros t = 0; t < duration; t += every) {
        const auto r = d.ask({0x02, 0x0F, 0x03}, every);
        EXPECT_EQ(r.size(), 6u);
        // A reply of the wrong length fails the test but adds no sample, so bytes past its end are
        // not read.
        if (r.size() == 6)
            out.push_back({r[1], r[2], r[3]});
    }
    return out;
}

// The factory boundaries 40, 90, 150, rising: a value on a boundary belongs to the lighter regime.
int regimeOf(int tps) { return tps <= 40 ? 0 : tps <= 90 ? 1 : tps <= 150 ? 2 : 3; }

}  // namespace

TEST(SimUnitEngine, TheThrottleSweepsThroughAllFourRegimesWithinAMinute)
{
    UnitDriver d;
    // The braces start the four counts at zero; the index is the regime number from regimeOf.
    std::array<int, 4> seen{};
    for (const auto& s : pollFor(d, 60 * kSecond))
        ++seen[static_cast<std::size_t>(regimeOf(s.tps))];
    for (int r = 0; r < 4; ++r)
        EXPECT_GT(seen[static_cast<std::size_t>(r)], 5) << "regime " << r;
}

TEST(SimUnitEngine, TheProbeSwingsRichAndLeanAroundTheThreshold)
{
    UnitDriver d;
    // Polling every 50 ms gives 600 samples. Two switches between neighbouring samples would
    // cancel out and go uncounted, so a coarse interval could hide crossings.
    const auto samples = pollFor(d, 30 * kSecond, 50 * kMillisecond);
    int crossings = 0;
    // Neighbouring samples are compared, hence the start at 1; each change of side adds 1.
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1].lambda > 30) != (samples[i].lambda > 30);
    EXPECT_GT(crossings, 30) << "a narrow-band probe switches about once a second or faster";
    // The bounds start at the opposite ends of the byte range, so the first sample replaces both.
    int lo = 255, hi = 0;
    for (const auto& s : samples) {
        lo = std::min(lo, s.lambda);
        hi = std::max(hi, s.lambda);
    }
    EXPECT_LT(lo, 15) << "lean reads near 0.1 V";
    EXPECT_GT(hi, 40) << "rich reads near 0.9 V";
    EXPECT_LE(hi, 60) << "a 0-1.2 V probe stays on the gauge";
}

TEST(SimUnitEngine, TheStepperStaysInsideTheLimitsOfTheCurrentRegime)
{
    // Rows follow the numbering of regimeOf, so a throttle of 40 allows 20 to 70 while 41 already
    // allows 40 to 110.
    const int limits[4][2] = {{20, 70}, {40, 110}, {70, 150}, {100, 200}};  // Min, Max
    UnitDriver d;
    for (const auto& s : pollFor(d, 120 * kSecond)) {
        // Throttle and position come from the same reply, so the stepper gets no grace after a
        // change of regime: it must be inside the new limits at once.
        const auto& l = limits[regimeOf(s.tps)];
        EXPECT_GE(s.position, l[0]) << "tps " << s.tps;
        EXPECT_LE(s.position, l[1]) << "tps " << s.tps;
    }
}

TEST(SimUnitEngine, TheStepperObeysLimitsWrittenIntoRamEvenTheWrongWayRound)
{
    const struct {
        const char* what;
        std::uint8_t max, min;
        int lo, hi;
    } cases[] = {
        {"narrowed", 60, 55, 55, 60},
        {"the wrong way round", 30, 45, 30, 45},
    };
    for (const auto& c : cases) {
        UnitDriver d;
        d.ask({0x02, 0xB4, 0x44, c.max, 0x03});  // VolDorMax
        d.ask({0x02, 0xB4, 0x45, c.min, 0x03});  // VolDorMin
        int idleSamples = 0;
        for (const auto& s : pollFor(d, 20 * kSecond)) {
            // Only the idle limits were rewritten, so samples from the other regimes say nothing
            // here.
            if (regimeOf(s.tps) != 0)
                continue;
            ++idleSamples;
            EXPECT_GE(s.position, c.lo) << c.what;
            EXPECT_LE(s.position, c.hi) << c.what;
        }
        // This keeps the loop from passing merely because the throttle was hardly ever at idle.
        EXPECT_GT(idleSamples, 10) << c.what;
    }
}

TEST(SimUnitEngine, OperatingTimeMileageAndErrorCountersAdvance)
{
    UnitDriver d;
    const auto before = d.unit.diag();
    d.pass(30 * 60 * kSecond);
    const auto after = d.unit.diag();
    // 30 minutes / 1.6 is 18.75, and only whole counts show, hence 18. On gas it is 28 / 1.6 =
    // 17.5, hence 17.
    EXPECT_EQ(after.totalTime, before.totalTime + 18) << "one count per 1.6 minutes";
    EXPECT_EQ(after.gasTime, before.gasTime + 17) << "on gas after two minutes of warming up";
    EXPECT_GT(after.mileage, before.mileage + 10);
    EXPECT_LT(after.mileage, before.mileage + 70);
    int errorsBefore = 0, errorsAfter = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        errorsBefore += before.errors[i];
        errorsAfter += after.errors[i];
        // No single counter may fall, while the sum below only asks that at least one of them
        // rose.
        EXPECT_GE(after.errors[i], before.errors[i]);
    }
    EXPECT_GT(errorsAfter, errorsBefore);
}

TEST(SimUnitEngine, TheSameSeedGivesTheSameRunAndAnotherSeedAnother)
{
    UnitDriver a(7), b(7), c(8);
    Bytes ra, rb, rc;
    for (int i = 0; i < 40; ++i) {
        // The units are polled in turn, so random state shared between them would make a and b
        // differ despite their equal seeds.
        for (auto* p : {&a, &b, &c}) {
            const auto r = p->poll();
            auto& sink = p == &a ? ra : p == &b ? rb : rc;
            sink.insert(sink.end(), r.begin(), r.end());
        }
    }
    EXPECT_EQ(ra, rb);
    EXPECT_NE(ra, rc);
}
