#include "sim/EngineModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::sim {

namespace r = model::reg;

int loadRegime(int tps, bool tpsRising, int t1, int t2, int t3)
{
    const int bounds[3] = {t1, t2, t3};
    for (int i = 0; i < 3; ++i) {
        if (tpsRising ? tps <= bounds[i] : tps >= bounds[i])
            return i;
    }
    return 3;
}

namespace {
constexpr double kStepSeconds = static_cast<double>(EngineModel::kStep) / kSecond;
constexpr std::size_t kDelaySteps = EngineModel::kTransportDelay / EngineModel::kStep;

// Probe voltages of a narrow-band probe, lean and rich, for the two ranges the unit knows.
constexpr double kLeanVolts12 = 0.10, kRichVolts12 = 0.90;
constexpr double kLeanVolts5 = 0.40, kRichVolts5 = 4.50;
constexpr double kVoltsPerCount = 0.02;

// Steps per second of a speed register (the two's complement of the speed the tool shows).
double stepsPerSecond(std::uint8_t stored) { return model::speedFromByte(stored) / 4.0; }

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

EngineModel::EngineModel(std::uint64_t seed) : m_rng(seed ^ 0xE1617E0ull)
{
    m_history.assign(kDelaySteps, 0.0);
    m_nextDisturbance = m_rng.uniform(20, 60) * kSecond;
}

void EngineModel::powerOn(const model::ConfigBytes& ram)
{
    m_position = ram[r::VychPolMotoru];
    std::fill(m_history.begin(), m_history.end(), m_position);
    m_regime = -1;
    updateReading(ram, 20.0);
}

void EngineModel::step(const model::ConfigBytes& ram, DiagRecord& diag)
{
    m_time += kStep;

    const double tps = throttle();

    if (!m_steadyLoop)
        advanceDisturbance();

    const int regime = loadRegime(static_cast<int>(std::lround(tps)), model::BitIsSet(ram[r::TPSST], 0),
                                  ram[r::TPSVol], ram[r::TPSMaly], ram[r::TPSVelky]);
    const std::uint8_t a = ram[static_cast<std::size_t>(r::VolDorMax + 2 * regime)];
    const std::uint8_t b = ram[static_cast<std::size_t>(r::VolDorMin + 2 * regime)];
    // Limits the technician set the wrong way round still make a range.
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    m_wanted = m_steadyLoop ? kSteadySetPoints[static_cast<std::size_t>(regime)] : 30.0 + 0.6 * tps + m_disturbance;
    if (regime != m_regime) {
        m_regime = regime;
        m_ignoreLeft = static_cast<Micros>(ram[r::CasIgnLambdy]) * 100 * kMillisecond;
        m_richAtLimit = m_leanAtLimit = 0;
    }

    if (m_ignoreLeft > 0) {
        m_ignoreLeft -= kStep;
    } else if (m_reading.rich) {
        m_position -= stepsPerSecond(ram[static_cast<std::size_t>(r::VolRychMin + 2 * regime)]) * kStepSeconds;
    } else {
        m_position += stepsPerSecond(ram[static_cast<std::size_t>(r::VolRychMax + 2 * regime)]) * kStepSeconds;
    }
    m_position = std::clamp(m_position, lo, hi);

    m_history[m_historyAt] = m_position;
    m_historyAt = (m_historyAt + 1) % m_history.size();

    updateReading(ram, tps);
    countErrors(lo, hi, diag);
    advanceCounters(diag);
}

double EngineModel::throttle()
{
    // A slow sweep from idle to full load and back, or where the pedal is held; with a little
    // sensor noise either way.
    double base = 0;
    if (m_heldThrottle) {
        base = *m_heldThrottle;
    } else if (!m_script.empty()) {
        Micros total = 0;
        for (const ThrottleHold& h : m_script)
            total += h.duration;
        Micros at = total > 0 ? m_scriptAt % total : 0;
        base = m_script.back().tps;
        for (const ThrottleHold& h : m_script) {
            if (at < h.duration) {
                base = h.tps;
                break;
            }
            at -= h.duration;
        }
        m_scriptAt += kStep;
    } else {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(m_time % kSweepPeriod) / kSweepPeriod;
        base = 120.0 - 100.0 * std::cos(phase);
    }
    return base + static_cast<double>(m_rng.uniform(-1, 1));
}

void EngineModel::holdThrottle(std::optional<double> tps) { m_heldThrottle = tps; }

void EngineModel::setThrottleScript(std::vector<ThrottleHold> script)
{
    m_script = std::move(script);
    m_scriptAt = 0;
}

std::vector<ThrottleHold> EngineModel::calibrationScript()
{
    return {{30 * kSecond, 20}, {8 * kSecond, 230}, {30 * kSecond, 65}, {30 * kSecond, 120}, {30 * kSecond, 200}};
}

void EngineModel::updateReading(const model::ConfigBytes& ram, double tps)
{
    // The probe sees the mixture made by the stepper a moment ago.
    const double seen = m_history[m_historyAt];
    const double excess = seen - m_wanted;  // > 0: more gas than wanted, rich
    // A probe on a steady engine switches within a fraction of a step of the mixture.
    const double width = m_steadyLoop ? 0.25 : 1.5;
    const double richness = 1.0 / (1.0 + std::exp(-excess / width));

    const std::uint8_t lamst = ram[r::LAMST];
    const bool range5 = model::BitIsSet(lamst, model::bits::LamstRange5V);
    const bool inverted = model::BitIsSet(lamst, model::bits::LamstInverted);
    const double lean = range5 ? kLeanVolts5 : kLeanVolts12;
    const double rich = range5 ? kRichVolts5 : kRichVolts12;
    double volts = lean + (rich - lean) * richness;
    if (inverted)
        volts = lean + rich - volts;
    if (m_probe.lagMs > 0) {
        // A lazy probe follows the mixture with a lag: each step takes its share of the way.
        const double share = 1.0 - std::exp(-static_cast<double>(kStep) / (m_probe.lagMs * kMillisecond));
        m_probeVolts = m_probeVolts ? *m_probeVolts + (volts - *m_probeVolts) * share : volts;
        volts = *m_probeVolts;
    }
    volts += m_probe.biasMillivolts / 1000.0;
    const std::uint8_t lambda = toByte(volts / kVoltsPerCount + static_cast<double>(m_rng.uniform(-1, 1)));

    const std::uint8_t threshold = ram[r::HraNapLambda];
    m_reading.tps = toByte(tps);
    m_reading.lambda = lambda;
    m_reading.position = toByte(m_position);
    m_reading.regime = m_regime < 0 ? 0 : m_regime;
    m_reading.rich = inverted ? lambda < threshold : lambda > threshold;
}

void EngineModel::advanceDisturbance()
{
    if (m_disturbanceLeft > 0) {
        m_disturbanceLeft -= kStep;
        if (m_disturbanceLeft <= 0) {
            m_disturbance = 0;
            m_nextDisturbance = m_time + m_rng.uniform(20, 60) * kSecond;
        }
        return;
    }
    if (m_time >= m_nextDisturbance) {
        m_disturbanceLeft = m_rng.uniform(5, 9) * kSecond;
        const double size = static_cast<double>(m_rng.uniform(60, 90));
        m_disturbance = m_rng.chance(0.5) ? size : -size;
    }
}

void EngineModel::countErrors(double lo, double hi, DiagRecord& diag)
{
    // A mixture the stepper cannot correct any more (it stands at a limit and the probe still says
    // the same) is an error of the regime, counted once per episode.
    const auto count = [&](Micros& atLimit, bool condition, int kind) {
        if (!condition) {
            atLimit = 0;
            return;
        }
        const bool first = atLimit < kErrorAfter;
        atLimit += kStep;
        if (first && atLimit >= kErrorAfter) {
            auto& c = diag.errors[static_cast<std::size_t>(DiagRecord::errorIndex(m_regime, kind))];
            if (c < 0xFFFF)
                ++c;
        }
    };
    count(m_richAtLimit, m_ignoreLeft <= 0 && m_reading.rich && m_position <= lo + 0.5, DiagRecord::kRich);
    count(m_leanAtLimit, m_ignoreLeft <= 0 && !m_reading.rich && m_position >= hi - 0.5, DiagRecord::kLean);
}

void EngineModel::advanceCounters(DiagRecord& diag)
{
    m_totalAcc += kStep;
    if (m_totalAcc >= kOperatingTimeUnit) {
        m_totalAcc -= kOperatingTimeUnit;
        diag.totalTime = (diag.totalTime + 1) & k24Bits;
    }
    if (m_time > kWarmUp) {
        m_gasAcc += kStep;
        if (m_gasAcc >= kOperatingTimeUnit) {
            m_gasAcc -= kOperatingTimeUnit;
            diag.gasTime = (diag.gasTime + 1) & k24Bits;
        }
    }
    // Road speed grows with the throttle above idle, up to about 125 km/h.
    const double kmh = std::max(0.0, static_cast<double>(m_reading.tps) - 40.0) * 0.7;
    m_km += kmh * kStepSeconds / 3600.0;
    while (m_km >= 1.0) {
        m_km -= 1.0;
        diag.mileage = (diag.mileage + 1) & k24Bits;
    }
}

}  // namespace vorn::sim
