#pragma once
// The engine behind the unit, good enough to look alive on the tool's gauges:
// - the throttle sweeps slowly (one minute up and down) through all four load regimes;
// - the gas the engine wants follows the throttle; now and then a disturbance (a gas pressure
//   drop, a leaky hose) pushes it far off for a few seconds;
// - the lambda probe reads rich or lean from the difference between the stepper position (seen with
//   a short transport delay) and what the engine wants, so a narrow-band probe swings around the
//   threshold;
// - the unit's controller drives the stepper down while the probe reads rich and up while it reads
//   lean, at the regime's speeds and inside the regime's position limits, and holds it for the
//   lambda ignore time after a change of regime;
// - operating time, time on gas, mileage and the error counters of the on-board record advance.
// Everything follows the registers in RAM as they are at each step.

#include "model/ConfigBlock.h"
#include "sim/DiagRecord.h"
#include "sim/SimTypes.h"

#include <cstdint>
#include <vector>

namespace vorn::sim {

struct LiveReading {
    std::uint8_t tps = 0;
    std::uint8_t lambda = 0;
    std::uint8_t position = 0;
    int regime = 0;     // 0 idle, 1 small, 2 large, 3 maximum load
    bool rich = false;  // as the controller reads the probe against the threshold
};

// The regime of a TPS reading: the first boundary that holds, lighter regimes first; a value equal
// to a boundary belongs to the lighter regime, whichever way the sensor runs.
[[nodiscard]] int loadRegime(int tps, bool tpsRising, int t1, int t2, int t3);

class EngineModel {
public:
    static constexpr Micros kStep = 10 * kMillisecond;
    static constexpr Micros kSweepPeriod = 60 * kSecond;
    static constexpr Micros kTransportDelay = 150 * kMillisecond;
    static constexpr Micros kOperatingTimeUnit = 96 * kSecond;  // 1.6 minutes
    static constexpr Micros kWarmUp = 120 * kSecond;             // then it runs on gas
    static constexpr Micros kErrorAfter = 2 * kSecond;           // at a limit and still off

    explicit EngineModel(std::uint64_t seed);

    // Switch-on: the stepper stands at the start position of register 2.
    void powerOn(const model::ConfigBytes& ram);
    // One step of kStep.
    void step(const model::ConfigBytes& ram, DiagRecord& diag);

    [[nodiscard]] const LiveReading& reading() const { return m_reading; }
    [[nodiscard]] Micros time() const { return m_time; }

private:
    void advanceDisturbance();
    void countErrors(double lo, double hi, DiagRecord& diag);
    void advanceCounters(DiagRecord& diag);
    void updateReading(const model::ConfigBytes& ram, double tps);

    Rng m_rng;
    Micros m_time = 0;
    double m_position = 0;
    std::vector<double> m_history;  // positions of the last kTransportDelay, oldest first
    std::size_t m_historyAt = 0;
    int m_regime = -1;
    Micros m_ignoreLeft = 0;

    Micros m_nextDisturbance = 0;
    Micros m_disturbanceLeft = 0;
    double m_disturbance = 0;

    Micros m_richAtLimit = 0;
    Micros m_leanAtLimit = 0;

    Micros m_totalAcc = 0;
    Micros m_gasAcc = 0;
    double m_km = 0;

    double m_wanted = 0;
    LiveReading m_reading;
};

}  // namespace vorn::sim
