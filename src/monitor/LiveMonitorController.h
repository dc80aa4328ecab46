#pragma once
// Puts the live readings on both pages: numbers, volts, bars and their colours, the threshold markers
// and the current load regime.

#include "model/ToolState.h"
#include "monitor/LiveReadings.h"
#include "monitor/LoadRegime.h"

#include <cstdint>

namespace vorn::ui {
class TForm2;
}

namespace vorn::monitor {

class LiveMonitorController {
public:
    LiveMonitorController(model::ToolState& state, ui::TForm2& form);

    // A valid poll reply while no emulation runs.
    void ShowLiveValues(std::uint8_t tps, std::uint8_t lambda, std::uint8_t position);
    // Marks the regime the last TPS reading falls into; touches no control when nothing changed.
    void ShowLoadRegime();
    // The lambda threshold and TPS boundary markers of both pages, from registers 6, 17, 18, 19.
    void PlaceThresholdMarkers();

private:
    void applyLive(const LiveView& view);

    model::ToolState& m_state;
    ui::TForm2& m_form;
    RegimeMarker m_regime;
};

}  // namespace vorn::monitor
