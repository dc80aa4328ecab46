#pragma once
// The bars and markers of the pages as the live-value arithmetic sees them: a bar's place read
// from the window, a gauge set to a computed view, a marker moved along its row.

#include "model/LiveReadings.h"

#include <array>

namespace vorn::ui {

class Gauge;
class Marker;

// Where a bar lies in its parent and how wide the markers over it are; all 0 without a bar.
[[nodiscard]] model::BarGeometry barGeometry(const Gauge* bar, const Marker* marker);
// The bar's value and colour; nothing without a bar.
void showGauge(Gauge* gauge, const model::GaugeView& view);
// Moves the marker to the left edge, along its row; nothing when it stands there already.
void moveMarkerTo(Marker* marker, int left);
// The lambda threshold's marker over a lambda bar and the three TPS boundaries' over a TPS bar, at
// the block's values and the bars' present places.
void placeThresholdMarkers(const model::ConfigBlock& block, const Gauge* lambdaBar, Marker* lambdaMarker,
                           const Gauge* tpsBar, const std::array<Marker*, 3>& tpsMarkers);

}  // namespace vorn::ui
