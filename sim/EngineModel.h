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

#include <array>
#include <cstdint>
#include <optional>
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

// The probe's own behaviour: how quickly its voltage follows the mixture (a first-order lag, as an
// aged probe slows down) and an offset (a probe biased rich reads high, one biased lean low).
struct ProbeBehaviour {
    int lagMs = 0;           // 0: follows the mixture at once
    int biasMillivolts = 0;  // added to every reading
    bool operator==(const ProbeBehaviour&) const = default;
};

// The throttle held at one TPS count for a while; a script of these repeats.
struct ThrottleHold {
    Micros duration = 0;
    double tps = 0;
};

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

    // The throttle held at a TPS count (with the sensor's count of noise), or the slow sweep again.
    void holdThrottle(std::optional<double> tps);
    // The throttle follows the holds in turn and starts over; an empty script is the sweep.
    void setThrottleScript(std::vector<ThrottleHold> script);
    // A workshop's steady engine: no disturbances, the mixture the engine wants fixed per regime
    // (kSteadySetPoints), and a probe that switches sharply, so that the stepper settles around a
    // known position in each regime while the lambda switches.
    void setSteadyLoop(bool on) { m_steadyLoop = on; }
    [[nodiscard]] bool steadyLoop() const { return m_steadyLoop; }
    static constexpr std::array<double, 4> kSteadySetPoints{45, 75, 110, 150};
    void setProbe(const ProbeBehaviour& probe) { m_probe = probe; }
    [[nodiscard]] const ProbeBehaviour& probe() const { return m_probe; }

    // The calibration scenario: the pedal released for 30 s (idle), pressed fully for 8 s, then
    // held in small, large and maximum load for 30 s each, over and over, on the steady loop.
    [[nodiscard]] static std::vector<ThrottleHold> calibrationScript();
    [[nodiscard]] Micros time() const { return m_time; }

private:
    void advanceDisturbance();
    void countErrors(double lo, double hi, DiagRecord& diag);
    void advanceCounters(DiagRecord& diag);
    void updateReading(const model::ConfigBytes& ram, double tps);
    [[nodiscard]] double throttle();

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

    std::optional<double> m_heldThrottle;
    std::vector<ThrottleHold> m_script;
    Micros m_scriptAt = 0;
    bool m_steadyLoop = false;
    ProbeBehaviour m_probe;
    std::optional<double> m_probeVolts;  // the lagged voltage, once there is one
};

}  // namespace vorn::sim
