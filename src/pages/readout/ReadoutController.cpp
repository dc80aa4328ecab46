/*
 * Keeps the read-out page in step with the configuration document. Live readings arrive through
 * the frame callback and refresh texts, bars and the load regime; register changes arrive through
 * the document's signal and move the threshold markers when they concern them. Both paths end in
 * the regime update, because the regime depends on the last reading as well as on the block.
 * m_regime carries the state between these calls, so the position markers move only when their
 * result differs.
 */
#include "pages/readout/ReadoutController.h"

#include "model/LiveReadings.h"
#include "ui/Bars.h"
#include "ui/Gauge.h"
#include "ui/Marker.h"

#include <QLabel>

#include <initializer_list>

namespace vorn::pages {

namespace {

void setText(QLabel* label, const QString& text)
{
    // A label the view did not find is skipped, and the rest of the page still updates.
    if (label)
        label->setText(text);
}


}  // namespace

ReadoutController::ReadoutController(ReadoutView& view, const PageContext& page)
    : m_view(view), m_document(page.document)
{
    followWhileInFront(page.frames, m_document, &m_view, this, [this] { ShowLiveValues(); });
    connect(&m_document, &model::ConfigDocument::changed, this, &ReadoutController::onChanged);
    // Live values the line no longer backs are shown greyed, not as if current.
    connect(&m_document, &model::ConfigDocument::liveStaleChanged, this, [this](bool stale) {
        const ReadoutView::Handles& h = m_view.handles();
        // The handles have different classes, so the list is typed by their common base QWidget.
        // The markers are left out and keep their state when the readings go stale.
        for (QWidget* w : std::initializer_list<QWidget*>{h.lambda, h.lambdaVolts, h.lambdaBar, h.tps, h.tpsVolts, h.tpsBar,
                                                          h.position, h.positionBar})
            if (w)
                w->setEnabled(!stale);
    });
}

void ReadoutController::onChanged(model::RegisterSet registers)
{
    // The threshold markers depend on the block alone, so live readings never need to move them.
    if (registers.intersects(model::kThresholdRegisters))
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
    ui::showGauge(h.lambdaBar, v.lambdaGauge);
    setText(h.tps, v.tpsText);
    ui::showGauge(h.tpsBar, v.tpsGauge);
    setText(h.position, v.positionText);
    if (h.positionBar)
        h.positionBar->setValue(v.positionProgress);
    // Runs with each reading too, since a new TPS value can change the regime without any register
    // changing.
    ShowLoadRegime();
}

void ReadoutController::ShowLoadRegime()
{
    const ReadoutView::Handles& h = m_view.handles();
    // The bar's geometry goes into the computed view, so the result holds pixel positions ready
    // for the markers. It is measured with the maximum marker but serves both, which relies on the
    // two having the same width.
    const auto changed = m_regime.update(
        model::regimeView(m_document.regime(), m_document.block(), ui::barGeometry(h.positionBar, h.positionMax)));
    if (!changed)
        return;
    ui::moveMarkerTo(h.positionMax, changed->polohaMaxLeft);
    ui::moveMarkerTo(h.positionMin, changed->polohaMinLeft);
}

void ReadoutController::PlaceThresholdMarkers()
{
    const ReadoutView::Handles& h = m_view.handles();
    ui::placeThresholdMarkers(m_document.block(), h.lambdaBar, h.lambdaMarker, h.tpsBar, h.tpsMarkers);
}

}  // namespace vorn::pages
