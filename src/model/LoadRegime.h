#pragma once
// Which of the four load regimes the TPS reading falls into, and what marks it on the window: the
// regime's group box in red, the others in their own colour, and the regime's motor-position limits
// as the two markers on the position bar.

#include "model/ConfigBlock.h"
#include "model/LiveReadings.h"
#include "model/LiveTrace.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::model {

// 0xRRGGBB: the current regime's box is red, the others keep the boxes' own spring green.
inline constexpr std::uint32_t kCurrentRegimeColour = 0xFF0000;
inline constexpr std::uint32_t kOtherRegimeColour = 0x00FF80;

// The first regime whose boundary the reading has not passed: with TPS rising with load, idle while
// tps <= t1, small load while tps <= t2, large load while tps <= t3, else maximum load; with TPS
// falling, the same with >=. A reading on a boundary belongs to the lighter regime. Boundaries out of
// order are taken as they come, by the same first-match rule.
[[nodiscard]] constexpr Regime loadRegime(int tps, bool tpsRising, int t1, int t2, int t3)
{
    const auto within = [&](int boundary) { return tpsRising ? tps <= boundary : tps >= boundary; };
    if (within(t1))
        return Regime::Idle;
    if (within(t2))
        return Regime::Small;
    if (within(t3))
        return Regime::Large;
    return Regime::Maximum;
}

// The same with the boundaries of registers 17, 18 and 19.
[[nodiscard]] Regime loadRegime(int tps, bool tpsRising, const model::ConfigBlock& block);

// A poll reply becomes a reading here, once: stamped with its time and the load regime its TPS falls
// in under the block's boundaries and the TPS direction in force.
[[nodiscard]] Reading stampReading(std::int64_t timeMs, const LiveValues& values, const model::ConfigBlock& block,
                                   bool tpsRising);

// Registers holding a regime's motor-position limits (Max 21/23/25/27, Min 22/24/26/28), as the
// register table gives them.
[[nodiscard]] constexpr int positionMaxRegister(Regime regime) { return regimeRegister(regime, Role::PositionMax); }
[[nodiscard]] constexpr int positionMinRegister(Regime regime) { return regimeRegister(regime, Role::PositionMin); }

// Everything ShowLoadRegime puts on the window, by control.
struct RegimeView {
    Regime regime = Regime::Idle;
    int polohaMaxLeft = 0;  // left edge of PolohaMax, the regime's upper position limit
    int polohaMinLeft = 0;  // left edge of PolohaMin, its lower position limit
    // Colours of the regime groups, in regime order (idle, small, large, maximum load).
    std::array<std::uint32_t, kRegimeCount> boxColours{};
    bool operator==(const RegimeView&) const = default;
};

// The view of a regime (the one the last reading falls in, see ConfigDocument::regime) with the
// block's position limits for it; the markers stand over positionBar (PolohaAnalog), with its
// geometry as the window has it.
[[nodiscard]] RegimeView regimeView(Regime regime, const model::ConfigBlock& block, const BarGeometry& positionBar);

// Remembers what was last applied to the window, so that a poll reply that changes nothing touches
// no control, while a change of the current regime's position limits (an edit, a received or loaded
// configuration) still moves the markers without waiting for the regime to change.
class RegimeMarker {
public:
    // The view to apply when it differs from the one applied last (always the first time);
    // nothing when the window already shows it.
    [[nodiscard]] std::optional<RegimeView> update(const RegimeView& wanted);
    // The view last handed out by update(); nothing before the first.
    [[nodiscard]] const std::optional<RegimeView>& shown() const { return m_shown; }

private:
    std::optional<RegimeView> m_shown;
};

}  // namespace vorn::model
