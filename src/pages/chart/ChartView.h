#pragma once
// The page "Graf" (TabSheet8): the chart of lambda, TPS and the stepper position over time, the
// figures of the lambda loop over the shown span, the span's length, freeze/resume, the recording's
// start and stop, and the replay of a recording (opened, scrolled, back to live). The only code that
// knows these controls' object names.

#include "ui/TraceChart.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace vorn::pages {

class ChartView : public QWidget {
    Q_OBJECT
public:
    struct Handles {
        ui::TraceChart* chart = nullptr;    // ChartPlot
        QComboBox* span = nullptr;          // ChartSpan: "10 s", "60 s", "5 min"
        QPushButton* freeze = nullptr;      // ChartFreeze, checkable
        QPushButton* record = nullptr;      // ChartRecord
        QPushButton* open = nullptr;        // ChartOpen
        QPushButton* live = nullptr;        // ChartLive, enabled while replaying
        QScrollBar* scroll = nullptr;       // ChartScroll, enabled while replaying
        QLabel* source = nullptr;           // ChartSource: live data or the recording's name
        QLabel* switching = nullptr;        // ChartSwitching
        QLabel* richShare = nullptr;        // ChartRichShare
        QLabel* lambdaRange = nullptr;      // ChartLambdaRange
        QPushButton* marker = nullptr;      // ChartMarker: a marker here (also the key M)
        QLineEdit* note = nullptr;          // ChartNote: the next marker's note
        QPushButton* previous = nullptr;    // ChartPrevMarker
        QPushButton* next = nullptr;        // ChartNextMarker
        QPushButton* overlay = nullptr;     // ChartOverlay: a second recording over the first, enabled while replaying
        QComboBox* align = nullptr;         // ChartAlign: "začátky", "značka 1" …
        QPushButton* exportSpan = nullptr;  // ChartExport: the shown span as PNG or CSV
        QLabel* cursor = nullptr;           // ChartCursor: the values under the cursor
        QLabel* cursorSpan = nullptr;       // ChartCursorSpan: between the two cursors
        // ChartRegime0..3: the figures of each load regime over the shown span, in regime order.
        std::array<QLabel*, 4> regimes{};
    };

    explicit ChartView(QWidget* parent = nullptr);
    [[nodiscard]] const Handles& handles() const { return m_handles; }

signals:
    // The page became visible: what it shows may be stale.
    void shown();
    // The key M on the page, outside the note's field.
    void markerKey();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Handles m_handles;
};

}  // namespace vorn::pages
