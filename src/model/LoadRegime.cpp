#include "model/LoadRegime.h"

#include "model/LiveReadings.h"

namespace vorn::model {

Regime loadRegime(int tps, bool tpsRising, const model::ConfigBlock& block)
{
    namespace reg = ::vorn::model::reg;
    return loadRegime(tps, tpsRising, block.reg(reg::TPSVol), block.reg(reg::TPSMaly),
                      block.reg(reg::TPSVelky));
}

RegimeView regimeView(int tps, bool tpsRising, const model::ConfigBlock& block, const BarGeometry& positionBar)
{
    RegimeView view;
    view.regime = loadRegime(tps, tpsRising, block);
    view.polohaMaxLeft = markerLeft(block.reg(positionMaxRegister(view.regime)), kByteScale, positionBar);
    view.polohaMinLeft = markerLeft(block.reg(positionMinRegister(view.regime)), kByteScale, positionBar);
    for (int i = 0; i < kRegimeCount; ++i)
        view.boxColours[static_cast<std::size_t>(i)] =
            i == static_cast<int>(view.regime) ? kCurrentRegimeColour : kOtherRegimeColour;
    return view;
}

std::optional<RegimeView> RegimeMarker::update(const RegimeView& wanted)
{
    if (m_shown && *m_shown == wanted)
        return std::nullopt;
    m_shown = wanted;
    return wanted;
}

}  // namespace vorn::model
