#include "pages/readout/ReadoutController.h"

#include "model/LiveReadings.h"
#include "ui/Gauge.h"
#include "ui/Marker.h"

#include <QLabel>

namespace vorn::pages {

namespace {

void moveX(ui::Marker* marker, int left)
{
    if (marker && marker->x() != left)
        marker->move(left, marker->y());
}

void setGauge(ui::Gauge* gauge, const model::GaugeView& view)
{
    if (!gauge)
        return;
    gauge->setBarColor(QColor::fromRgb(model::rgb(view.colour)));
    gauge->setValue(view.progress);
}

// A bar's place and the width of the markers over it, read from the page itself.
model::BarGeometry barGeometry(const ui::Gauge* bar, const ui::Marker* marker)
{
    if (!bar)
        return {};
    return {bar->x(), bar->width(), marker ? marker->width() : 0};
}

void setText(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

constexpr model::RegisterSet kMarkerRegisters{model::reg::HraNapLambda, model::reg::TPSVol, model::reg::TPSMaly,
                                              model::reg::TPSVelky};

}  // namespace

ReadoutController::ReadoutController(ReadoutView& view, model::ConfigDocument& document)
    : m_view(view), m_document(document)
{
    connect(&m_document, &model::ConfigDocument::liveChanged, this, &ReadoutController::ShowLiveValues);
    connect(&m_document, &model::ConfigDocument::changed, this, &ReadoutController::onChanged);
}

void ReadoutController::onChanged(model::RegisterSet registers)
{
    if (registers.intersects(kMarkerRegisters))
        PlaceThresholdMarkers();
    // The regime and its limits depend on the boundaries, the direction and the limits; the
    // marker only moves when what it shows has changed.
    ShowLoadRegime();
}

void ReadoutController::ShowLiveValues()
{
    const model::LiveView v = model::liveView(m_document.live(), m_document.block());
    const ReadoutView::Handles& h = m_view.handles();
    setText(h.lambdaVolts, v.lambdaVolts);
    setText(h.tpsVolts, v.tpsVolts);
    setText(h.lambda, v.lambdaText);
    setGauge(h.lambdaBar, v.lambdaGauge);
    setText(h.tps, v.tpsText);
    setGauge(h.tpsBar, v.tpsGauge);
    setText(h.position, v.positionText);
    if (h.positionBar)
        h.positionBar->setValue(v.positionProgress);
    ShowLoadRegime();
}

void ReadoutController::ShowLoadRegime()
{
    const ReadoutView::Handles& h = m_view.handles();
    const auto changed = m_regime.update(model::regimeView(m_document.live().tps, m_document.tpsRising(),
                                                           m_document.block(),
                                                           barGeometry(h.positionBar, h.positionMax)));
    if (!changed)
        return;
    moveX(h.positionMax, changed->polohaMaxLeft);
    moveX(h.positionMin, changed->polohaMinLeft);
}

void ReadoutController::PlaceThresholdMarkers()
{
    const ReadoutView::Handles& h = m_view.handles();
    const model::ThresholdPlaces at =
        model::thresholdPlaces(m_document.block(), barGeometry(h.lambdaBar, h.lambdaMarker),
                               barGeometry(h.tpsBar, h.tpsMarkers[0]));
    moveX(h.lambdaMarker, at.lambda);
    moveX(h.tpsMarkers[0], at.tps1);
    moveX(h.tpsMarkers[1], at.tps2);
    moveX(h.tpsMarkers[2], at.tps3);
}

}  // namespace vorn::pages
