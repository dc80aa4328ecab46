/*
 * Carries numbers between the widgets and the live-value arithmetic in model.
 * placeThresholdMarkers() reads the geometry of both bars, lets the model work out four left edges
 * and then moves the markers. A null widget is accepted by each helper and simply skipped or
 * counted as zero.
 */
#include "ui/Bars.h"

#include "ui/Gauge.h"
#include "ui/Marker.h"

namespace vorn::ui {

model::BarGeometry barGeometry(const Gauge* bar, const Marker* marker)
{
    if (!bar)
        return {};
    return {bar->x(), bar->width(), marker ? marker->width() : 0};
}

void showGauge(Gauge* gauge, const model::GaugeView& view)
{
    if (!gauge)
        return;
    gauge->setBarColor(QColor::fromRgb(model::rgb(view.colour)));
    gauge->setValue(view.progress);
}

void moveMarkerTo(Marker* marker, int left)
{
    if (marker && marker->x() != left)
        marker->move(left, marker->y());
}

void placeThresholdMarkers(const model::ConfigBlock& block, const Gauge* lambdaBar, Marker* lambdaMarker,
                           const Gauge* tpsBar, const std::array<Marker*, 3>& tpsMarkers)
{
    // The first TPS marker's width stands for all three, so they need to be equally wide.
    const model::ThresholdPlaces at = model::thresholdPlaces(block, barGeometry(lambdaBar, lambdaMarker),
                                                             barGeometry(tpsBar, tpsMarkers[0]));
    moveMarkerTo(lambdaMarker, at.lambda);
    moveMarkerTo(tpsMarkers[0], at.tps1);
    moveMarkerTo(tpsMarkers[1], at.tps2);
    moveMarkerTo(tpsMarkers[2], at.tps3);
}

}  // namespace vorn::ui
