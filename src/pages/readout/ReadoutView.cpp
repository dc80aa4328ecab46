// The page "odczyt ": the live values large, each with its bar and the markers standing on it.

#include "pages/readout/ReadoutView.h"

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/Gauge.h"
#include "pages/readout/ReadoutLayout.h"
#include "ui/Marker.h"
#include "ui/WidgetKit.h"

#include <QLabel>

namespace vorn::pages {

using namespace vorn::ui;

ReadoutView::ReadoutView(QWidget* parent) : QWidget(parent)
{
    QWidget* page = this;
    constexpr int kTextHeight = 74;
    constexpr int kTextGap = 4;  // between a row's texts and the top of its markers
    for (const ReadoutRowSpec& row : kReadoutRows) {
        // The texts sit above the markers: for the first row 82 - 4 - 74 = 4, for the others 142
        // and 282.
        const int textTop = row.markerTop - kTextGap - kTextHeight;
        // The caption takes its object name from the value label, for example "L2Caption", so it
        // stays distinct from the value itself.
        makeLabel(page, std::string(row.value) + "Caption", row.caption, QRect(20, textTop, 290, kTextHeight),
                  arialFont(64, true), Qt::AlignLeft | Qt::AlignBottom);
        makeLabel(page, row.value, "0", QRect(320, textTop, 140, kTextHeight), arialFont(64, true),
                  Qt::AlignRight | Qt::AlignBottom);
        if (!row.voltage.empty())
            makeLabel(page, row.voltage, "0V", QRect(474, textTop, 146, kTextHeight - 8), arialFont(37),
                      Qt::AlignLeft | Qt::AlignBottom);

        // The page as parent owns the gauge and deletes it, as it does the markers below.
        auto* gauge = new Gauge(page);
        gauge->setObjectName(text(row.gauge));
        gauge->setGeometry(kReadoutGaugeLeft, row.gaugeTop, kReadoutGaugeWidth, 23);
        // Each row has its own full scale: 60 for lambda, 255 for TPS and position.
        gauge->setRange(0, row.maximum);
        gauge->setFrameColor(colors::kBlue);
        // Markers after the gauge: they are drawn over it.
        for (std::string_view name : row.markers) {
            if (name.empty())
                continue;
            // Later siblings are stacked above earlier ones, so where markers overlap, the one
            // named last in the row is on top.
            auto* marker = new Marker(Marker::Shape::TriangleDown, colors::kRed, page);
            marker->setObjectName(text(name));
            // Left 10 with a width of 20 puts the marker's centre at 20, the gauge's left edge.
            // Its bottom reaches the bar: 220 + 30 = 250 for TPS, and 2 pixels into the bar for
            // lambda.
            marker->setGeometry(kReadoutMarkerStartLeft, row.markerTop, kReadoutMarkerWidth, kReadoutMarkerHeight);
        }
    }

    // The names below must equal those in kReadoutRows, and the handle's class must match the
    // widget created, or the handle ends up null. That is why the lookup comes after the loop.
    const auto named = [this]<typename T>(T*& slot, const char* name) { slot = findChild<T*>(QLatin1StringView(name)); };
    Handles& h = m_handles;
    named(h.lambda, "L2");
    named(h.lambdaVolts, "NapetiL");
    named(h.lambdaBar, "LaAnalog");
    named(h.lambdaMarker, "HraniceLambda");
    named(h.tps, "L3");
    named(h.tpsVolts, "NapetiT");
    named(h.tpsBar, "TPSAnalog");
    named(h.tpsMarkers[0], "TPS1");
    named(h.tpsMarkers[1], "TPS2");
    named(h.tpsMarkers[2], "TPS3");
    named(h.position, "L4");
    named(h.positionBar, "PolohaAnalog");
    named(h.positionMax, "PolohaMax");
    named(h.positionMin, "PolohaMin");
}

}  // namespace vorn::pages
