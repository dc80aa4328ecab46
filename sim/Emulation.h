#pragma once
// The unit's lambda emulation, started by 0x70 (idle) or 0x71 (raised load). While it runs, the
// state code (byte 4 of every poll reply, bit 7 aside) walks through four intermediate codes, each
// held for kStepTime, and then settles on a final code:
//   idle:        1, 2, 3, 4, then 5 (done) or 7 (failed: the probe did not follow)
//   raised load: 11, 12, 13, 14, then 21 (done) or 10 (failed)
// The final code is reported for kFinalShown and then the code returns to 0. A run succeeds unless
// the seeded dice (one in four) or a forced final code say otherwise. What a finished run leaves
// in the registers is applied by the unit (see SimUnit).

#include "sim/SimTypes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vorn::sim {

class Emulation {
public:
    static constexpr Micros kStepTime = 1500 * kMillisecond;
    static constexpr Micros kFinalShown = 2 * kSecond;
    static constexpr std::array<std::uint8_t, 4> kIdleCodes{0x01, 0x02, 0x03, 0x04};
    static constexpr std::array<std::uint8_t, 4> kLoadCodes{0x0B, 0x0C, 0x0D, 0x0E};
    static constexpr std::uint8_t kIdleDone = 5;
    static constexpr std::uint8_t kIdleFailed = 7;
    static constexpr std::uint8_t kLoadFailed = 10;
    static constexpr std::uint8_t kLoadDone = 21;

    struct Result {
        std::uint8_t finalCode;
        bool raisedLoad;
        std::uint8_t lambdaMin;
        std::uint8_t lambdaMax;
    };

    explicit Emulation(std::uint64_t seed) : m_rng(seed ^ 0x3A11B0ull) {}

    // (Re)starts a run.
    void start(bool raisedLoad);
    // One step of `dt`, with the lambda reading of that moment. Returns the result once, at the
    // step the run ends.
    std::optional<Result> step(Micros dt, std::uint8_t lambda);

    // The state code the poll reply carries now (0 when no run is going on or was just shown).
    [[nodiscard]] std::uint8_t code() const { return m_code; }
    [[nodiscard]] bool running() const { return m_running; }

    // Makes every following run end with this code (5, 7, 10 or 21); nullopt returns to the dice.
    void forceFinal(std::optional<std::uint8_t> code) { m_forced = code; }

private:
    Rng m_rng;
    bool m_running = false;
    bool m_raisedLoad = false;
    int m_stepIndex = 0;
    Micros m_elapsed = 0;   // in the current intermediate code, or since the final code
    Micros m_finalLeft = 0;
    std::uint8_t m_code = 0;
    std::uint8_t m_min = 255;
    std::uint8_t m_max = 0;
    std::optional<std::uint8_t> m_forced;
};

}  // namespace vorn::sim
