/*
 * Carries each poll reply from the shared tool state to the widgets of the form, which are looked
 * up by name. A reading is stored first, then turned into texts, gauge values and colours by
 * liveView(), and last used to mark the load regime. Threshold markers take a separate path, from
 * the block's registers and the bars' current geometry, so they have to be placed again when
 * either changes.
 */
#include "monitor/LiveMonitorController.h"

#include "ui/Colors.h"
#include "ui/LayoutTables.h"
#include "ui/TForm2.h"
#include "ui/WidgetKit.h"

namespace vorn::monitor {

namespace {

// Moves a marker sideways only, keeping its height, and skips the call when it already stands
// there. A missing marker is ignored.
void moveX(ui::Marker* marker, int left)
{
    if (marker && marker->x() != left)
        marker->move(left, marker->y());
}

void setGauge(ui::Gauge* gauge, const GaugeView& view)
{
    if (!gauge)
        return;
    gauge->setBarColor(QColor::fromRgb(rgb(view.colour)));
    gauge->setValue(view.progress);
}

// A bar's place and the width of the markers over it, read from the window itself.
BarGeometry barGeometry(const ui::Gauge* bar, const ui::Marker* marker)
{
    // Without a bar the geometry is left at its defaults; without a marker only the marker width
    // falls to 0.
    if (!bar)
        return {};
    return {bar->x(), bar->width(), marker ? marker->width() : 0};
}

void setText(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

void setText(QLineEdit* edit, const QString& text)
{
    if (edit)
        edit->setText(text);
}

}  // namespace

LiveMonitorController::LiveMonitorController(model::ToolState& state, ui::TForm2& form)
    : m_state(state), m_form(form)
{
}

void LiveMonitorController::ShowLiveValues(std::uint8_t tps, std::uint8_t lambda, std::uint8_t position)
{
    // These must be stored before ShowLoadRegime() runs, because it takes the TPS value from the
    // state and not from an argument.
    m_state.liveTps = tps;
    m_state.liveLambda = lambda;
    m_state.livePosition = position;
    applyLive(liveView(LiveValues{tps, lambda, position}, m_state.block));
    ShowLoadRegime();
}

void LiveMonitorController::applyLive(const LiveView& v)
{
    setText(m_form.label("NapetiL"), v.lambdaVolts);
    setText(m_form.label("NapetiT"), v.tpsVolts);
    setText(m_form.label("L2"), v.lambdaText);
    setText(m_form.edit("Lambda"), v.lambdaText);
    setGauge(m_form.gauge("lambdaCG1"), v.lambdaGauge);
    setGauge(m_form.gauge("LaAnalog"), v.lambdaGauge);
    setText(m_form.label("L3"), v.tpsText);
    setText(m_form.edit("TPS"), v.tpsText);
    setGauge(m_form.gauge("TPSCG"), v.tpsGauge);
    setGauge(m_form.gauge("TPSAnalog"), v.tpsGauge);
    setText(m_form.label("L4"), v.positionText);
    setText(m_form.edit("Poloha"), v.positionText);
    // Set directly and not through setGauge(), since the position bar has no colour to apply.
    if (auto* g = m_form.gauge("PolohaAnalog"))
        g->setValue(v.positionProgress);
}

void LiveMonitorController::ShowLoadRegime()
{
    const BarGeometry positionBar = barGeometry(m_form.gauge("PolohaAnalog"), m_form.marker("PolohaMax"));
    // The bar's geometry is part of the view, as the PolohaMin and PolohaMax positions depend on
    // it. An empty result means nothing has to be redrawn.
    const auto changed = m_regime.update(regimeView(m_state.liveTps, m_state.tpsRising, m_state.block, positionBar));
    if (!changed)
        return;
    moveX(m_form.marker("PolohaMax"), changed->polohaMaxLeft);
    moveX(m_form.marker("PolohaMin"), changed->polohaMinLeft);
    // The index ties a colour to its group box, so boxColours and kRegimeGroups must keep the same
    // order.
    for (int i = 0; i < kRegimeCount; ++i) {
        if (auto* box = m_form.group(ui::text(ui::kRegimeGroups[static_cast<std::size_t>(i)].group)))
            ui::setBackground(box, QColor::fromRgb(changed->boxColours[static_cast<std::size_t>(i)]));
    }
}

void LiveMonitorController::PlaceThresholdMarkers()
{
    // One marker is measured for each bar: the width of TPS1 also serves TPS2 and TPS3, and that
    // of TPS1L serves TPS2L and TPS3L, so markers sharing a bar need equal widths.
    const MarkerGeometry bars{barGeometry(m_form.gauge("LaAnalog"), m_form.marker("HraniceLambda")),
                              barGeometry(m_form.gauge("TPSAnalog"), m_form.marker("TPS1")),
                              barGeometry(m_form.gauge("lambdaCG1"), m_form.marker("HraniceLambdaL")),
                              barGeometry(m_form.gauge("TPSCG"), m_form.marker("TPS1L"))};
    const ThresholdMarkers m = thresholdMarkers(m_state.block, bars);
    moveX(m_form.marker("HraniceLambda"), m.hraniceLambda);
    moveX(m_form.marker("TPS1"), m.tps1);
    moveX(m_form.marker("TPS2"), m.tps2);
    moveX(m_form.marker("TPS3"), m.tps3);
    moveX(m_form.marker("HraniceLambdaL"), m.hraniceLambdaL);
    moveX(m_form.marker("TPS1L"), m.tps1L);
    moveX(m_form.marker("TPS2L"), m.tps2L);
    moveX(m_form.marker("TPS3L"), m.tps3L);
}

}  // namespace vorn::monitor
