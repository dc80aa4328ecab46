/*
 * Reads regime boundaries and position limits from the configuration block and applies the
 * header's rules to them. stampReading fixes a reading's regime on arrival, regimeView turns a
 * regime into markers and box colours, and RegimeMarker filters out views equal to the last one.
 */
#include "model/LoadRegime.h"

#include "model/LiveReadings.h"

namespace vorn::model {

Regime loadRegime(int tps, bool tpsRising, const model::ConfigBlock& block)
{
    namespace reg = ::vorn::model::reg;
    return loadRegime(tps, tpsRising, block.reg(reg::TPSVol), block.reg(reg::TPSMaly),
                      block.reg(reg::TPSVelky));
}

Reading stampReading(std::int64_t timeMs, const LiveValues& values, const model::ConfigBlock& block, bool tpsRising)
{
    // tps, lambda and position are all bytes, so a wrong order here would compile unnoticed.
    return {timeMs, values.tps, values.lambda, values.position, loadRegime(values.tps, tpsRising, block)};
}

RegimeView regimeView(Regime regime, const model::ConfigBlock& block, const BarGeometry& positionBar)
{
    RegimeView view;
    view.regime = regime;
    // A table without the regime's limits puts its markers at the bar's start.
    const auto limit = [&block](int number) { return number > 0 ? block.reg(number) : 0; };
    view.polohaMaxLeft = markerLeft(limit(positionMaxRegister(view.regime)), kByteScale, positionBar);
    view.polohaMinLeft = markerLeft(limit(positionMinRegister(view.regime)), kByteScale, positionBar);
    for (int i = 0; i < kRegimeCount; ++i)
        view.boxColours[static_cast<std::size_t>(i)] =
            i == static_cast<int>(view.regime) ? kCurrentRegimeColour : kOtherRegimeColour;
    return view;
}

std::optional<RegimeView> RegimeMarker::update(const RegimeView& wanted)
{
    if (m_shown && *m_shown == wanted)
        return std::nullopt;
    // Recorded before the caller has applied it, so a returned view must be applied: an identical
    // next call yields nothing.
    m_shown = wanted;
    return wanted;
}

}  // namespace vorn::model
