#pragma once
// The page "Graf" (TabSheet8): the chart of lambda, TPS and the stepper position over time, the
// figures of the lambda loop over the shown span, the span's length, freeze/resume, the recording's
// start and stop, and the replay of a recording (opened, scrolled, back to live). The only code that
// knows these controls' object names.

#include "ui/TraceChart.h"

#include <QWidget>

class QComboBox;
class QLabel;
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
    };

    explicit ChartView(QWidget* parent = nullptr);
    [[nodiscard]] const Handles& handles() const { return m_handles; }

signals:
    // The page became visible: what it shows may be stale.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Handles m_handles;
};

}  // namespace vorn::pages
