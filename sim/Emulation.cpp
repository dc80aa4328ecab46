/*
 * Runs the emulation as a small state machine: start() arms it, and repeated step() calls add up
 * time, track the lowest and highest lambda and move the code on until one call hands back the
 * Result. Later calls only count down how long the final code stays visible.
 */
#include "sim/Emulation.h"

#include <algorithm>

namespace vorn::sim {

void Emulation::start(bool raisedLoad)
{
    m_running = true;
    m_raisedLoad = raisedLoad;
    m_stepIndex = 0;
    m_elapsed = 0;
    m_finalLeft = 0;
    // Opposite extremes, so the first reading replaces both.
    m_min = 255;
    m_max = 0;
    m_code = (raisedLoad ? kLoadCodes : kIdleCodes)[0];
}

std::optional<Emulation::Result> Emulation::step(Micros dt, std::uint8_t lambda)
{
    if (!m_running) {
        if (m_finalLeft > 0) {
            m_finalLeft -= dt;
            if (m_finalLeft <= 0)
                m_code = 0;
        }
        return std::nullopt;
    }
    m_min = std::min(m_min, lambda);
    m_max = std::max(m_max, lambda);
    m_elapsed += dt;
    if (m_elapsed < kStepTime)
        return std::nullopt;
    // Time beyond kStepTime is dropped, and one call advances at most one code, however large dt
    // is.
    m_elapsed = 0;
    const auto& codes = m_raisedLoad ? kLoadCodes : kIdleCodes;
    if (++m_stepIndex < static_cast<int>(codes.size())) {
        m_code = codes[static_cast<std::size_t>(m_stepIndex)];
        return std::nullopt;
    }
    std::uint8_t final = 0;
    if (m_forced) {
        final = *m_forced;
    } else {
        const bool failed = m_rng.chance(0.25);
        final = m_raisedLoad ? (failed ? kLoadFailed : kLoadDone) : (failed ? kIdleFailed : kIdleDone);
    }
    m_running = false;
    m_code = final;
    m_finalLeft = kFinalShown;
    return Result{final, m_raisedLoad, m_min, m_max};
}

}  // namespace vorn::sim
