// The simulated unit as a car on the workshop's floor: a throttle held where the test holds it, a
// steady loop whose stepper settles around a known position per regime, and a probe that can be
// made lazy or biased.

#include "model/Calibration.h"
#include "sim/SimUnit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;
using namespace vorn::sim;

namespace {

// The readings of `ms` milliseconds, one every 10 ms, as a trace.
std::vector<model::Reading> record(SimUnit& unit, int ms)
{
    std::vector<model::Reading> out;
    for (int t = 0; t < ms; t += 10) {
        unit.advanceTo(unit.now() + 10 * kMillisecond);
        const LiveReading& r = unit.live();
        out.push_back({unit.now() / kMillisecond, r.tps, r.lambda, r.position});
    }
    return out;
}

SimUnit steadyUnit(std::optional<double> tps)
{
    SimUnit unit(3);
    unit.engine().setSteadyLoop(true);
    unit.engine().holdThrottle(tps);
    return unit;
}

struct RegimeCase {
    double tps;  // within the factory boundaries 40, 90, 150
    int setPoint;
};

class SteadyLoopTest : public ::testing::TestWithParam<RegimeCase> {};

TEST_P(SteadyLoopTest, theStepperSettlesAroundTheRegimesSetPointWhileTheLambdaSwitches)
{
    SimUnit unit = steadyUnit(GetParam().tps);
    record(unit, 15'000);  // the stepper travels from its start position and settles
    const auto trace = record(unit, 20'000);
    const auto seen = model::observeWindow(trace, unit.ram()[model::reg::HraNapLambda]);
    ASSERT_TRUE(seen);
    EXPECT_NEAR(seen->typical, GetParam().setPoint, 3);
    EXPECT_GE(seen->lowest, GetParam().setPoint - 8);
    EXPECT_LE(seen->highest, GetParam().setPoint + 8);
    // Switching about once a second or more.
    EXPECT_GE(seen->switches, 20);
    const auto steady = model::steadyAtEnd(trace, model::Channel::Tps);
    ASSERT_TRUE(steady);
    EXPECT_NEAR(steady->value, GetParam().tps, 1);
}

INSTANTIATE_TEST_SUITE_P(Regimes, SteadyLoopTest,
                         ::testing::Values(RegimeCase{25, 45}, RegimeCase{65, 75}, RegimeCase{120, 110},
                                           RegimeCase{200, 150}));

TEST(SimProbeTest, aHealthyProbeOnTheSteadyLoopPassesTheProbeTest)
{
    SimUnit unit = steadyUnit(65);
    record(unit, 15'000);
    const auto figures = model::probeFigures(record(unit, 30'000));
    EXPECT_TRUE(model::judgeProbe(figures).healthy());
    ASSERT_TRUE(figures.leanToRich.median());
    EXPECT_LT(*figures.leanToRich.median(), 100);
}

TEST(SimProbeTest, aLazyProbeIsSlowThroughTheBand)
{
    SimUnit unit = steadyUnit(65);
    unit.engine().setProbe({250, 0});
    record(unit, 15'000);
    const auto figures = model::probeFigures(record(unit, 30'000));
    const auto verdicts = model::judgeProbe(figures);
    EXPECT_FALSE(verdicts.healthy());
    ASSERT_TRUE(figures.leanToRich.median());
    EXPECT_GT(*figures.leanToRich.median(), 100);
    EXPECT_EQ(verdicts.leanToRich, model::Verdict::Bad);
}

TEST(SimProbeTest, aProbeBiasedRichNeverSwingsLean)
{
    SimUnit unit = steadyUnit(65);
    unit.engine().setProbe({0, 250});
    record(unit, 15'000);
    const auto figures = model::probeFigures(record(unit, 30'000));
    ASSERT_TRUE(figures.lowest);
    EXPECT_GE(*figures.lowest, 15);  // 0.10 V + 0.25 V
    EXPECT_EQ(model::judgeProbe(figures).lowest, model::Verdict::Bad);
}

TEST(SimThrottleTest, theCalibrationScriptReleasesPressesAndHoldsEachRegimeInTurn)
{
    SimUnit unit(3);
    unit.engine().setThrottleScript(EngineModel::calibrationScript());
    const auto trace = record(unit, 128'000);
    const auto at = [&](int ms) { return static_cast<int>(trace[static_cast<std::size_t>(ms / 10 - 1)].tps); };
    EXPECT_NEAR(at(15'000), 20, 1);
    EXPECT_NEAR(at(35'000), 230, 1);
    EXPECT_NEAR(at(50'000), 65, 1);
    EXPECT_NEAR(at(80'000), 120, 1);
    EXPECT_NEAR(at(110'000), 200, 1);
    // And over again.
    EXPECT_NEAR(static_cast<int>(record(unit, 5'000).back().tps), 20, 1);
}

}  // namespace
