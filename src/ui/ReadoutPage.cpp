// The page "odczyt ": the live values large, each with its bar and the markers standing on it.

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/TForm2.h"
#include "ui/WidgetKit.h"

#include <QLabel>

namespace vorn::ui {

void TForm2::buildReadoutPage(QWidget* page)
{
    constexpr int kTextHeight = 74;
    constexpr int kTextGap = 4;  // between a row's texts and the top of its markers
    for (const ReadoutRowSpec& row : kReadoutRows) {
        const int textTop = row.markerTop - kTextGap - kTextHeight;
        makeLabel(page, std::string(row.value) + "Caption", row.caption, QRect(20, textTop, 290, kTextHeight),
                  arialFont(64, true), Qt::AlignLeft | Qt::AlignBottom);
        makeLabel(page, row.value, "0", QRect(320, textTop, 140, kTextHeight), arialFont(64, true),
                  Qt::AlignRight | Qt::AlignBottom);
        if (!row.voltage.empty())
            makeLabel(page, row.voltage, "0V", QRect(474, textTop, 146, kTextHeight - 8), arialFont(37),
                      Qt::AlignLeft | Qt::AlignBottom);

        auto* gauge = new Gauge(page);
        gauge->setObjectName(text(row.gauge));
        gauge->setGeometry(kReadoutGaugeLeft, row.gaugeTop, kReadoutGaugeWidth, 23);
        gauge->setRange(0, row.maximum);
        gauge->setFrameColor(colors::kBlue);
        // Markers after the gauge: they are drawn over it.
        for (std::string_view name : row.markers) {
            if (name.empty())
                continue;
            auto* marker = new Marker(Marker::Shape::TriangleDown, colors::kRed, page);
            marker->setObjectName(text(name));
            marker->setGeometry(kReadoutMarkerStartLeft, row.markerTop, kReadoutMarkerWidth, kReadoutMarkerHeight);
        }
    }
}

}  // namespace vorn::ui
