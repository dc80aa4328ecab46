#pragma once
// The page "odczyt ": the live readings large (numbers, volts, bars and their colours), the lambda
// threshold and TPS boundary markers over the bars, and the current regime's motor-position limits
// as the two markers over the position bar. Follows the configuration document: a new reading, a
// new threshold or a new limit shows at once.

#include "model/ConfigDocument.h"
#include "model/LoadRegime.h"
#include "pages/LiveFrames.h"
#include "pages/PageContext.h"
#include "pages/readout/ReadoutView.h"

#include <QObject>

namespace vorn::pages {

class ReadoutController : public QObject {
    Q_OBJECT
public:
    // Live readings show with the page's frames when it has them, else with every reading.
    ReadoutController(ReadoutView& view, const PageContext& page);

    // The last live reading (LinkEvents::liveValues, while no emulation runs).
    void ShowLiveValues();
    // Marks the regime the last TPS reading falls into; touches no control when nothing changed.
    void ShowLoadRegime();
    // The lambda threshold and TPS boundary markers, from registers 6, 17, 18, 19.
    void PlaceThresholdMarkers();

private:
    void onChanged(model::RegisterSet registers);

    ReadoutView& m_view;
    model::ConfigDocument& m_document;
    model::RegimeMarker m_regime;
};

}  // namespace vorn::pages
