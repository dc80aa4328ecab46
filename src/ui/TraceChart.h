#pragma once
// The chart of the live readings over time: lambda in volts with the lambda threshold, TPS in volts
// with the three load boundaries, and the stepper position, one strip each, over a span of time.
// Drawn with QPainter straight from the samples: each pixel column draws the lowest and highest
// reading that falls into it, so a five-minute span of 30 000 samples costs no more than the
// chart's width in points. The same drawing serves the page and the printed report.

#include "model/ConfigDocument.h"
#include "model/LiveTrace.h"
#include "model/SpanFigures.h"

#include <QDateTime>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <span>

class QPainter;

namespace vorn::ui {

struct TraceChartData {
    std::span<const model::Reading> samples;  // time-ordered; only the span is drawn
    std::int64_t fromMs = 0;
    std::int64_t toMs = 60000;
    // The time that the time axis calls 0 s (the right end for live data, the start of a replay).
    std::int64_t originMs = 0;
    int lambdaThreshold = 0;  // register 6, in counts
    int tps1 = 0;             // registers 17..19, in counts
    int tps2 = 0;
    int tps3 = 0;
    // False until the tool has a configuration (read or loaded): the levels are not drawn then,
    // since a 0 would read as a real threshold.
    bool thresholdsKnown = true;
    // The local date and time at originMs, when known (the cursor's readout gives the time of day
    // from it); with timeOfDayAxis the time axis is written in it too.
    std::optional<QDateTime> originWallClock;
    bool timeOfDayAxis = false;
    // Markers on the samples' time scale, time-ordered, drawn as lines labelled with their number
    // (their place in this list, from 1) and note.
    std::span<const model::TraceMarker> markers;
    // The cursors (the fixed one and the one under the mouse), on the samples' time scale.
    std::optional<std::int64_t> cursorA;
    std::optional<std::int64_t> cursorB;
    // A second recording drawn over the first in another colour: its samples' times plus
    // overlayShiftMs are on the first's scale.
    std::span<const model::Reading> overlay;
    std::int64_t overlayShiftMs = 0;
};

// Where the traces are drawn inside a chart's rectangle, left to right: the time axis's columns.
struct TimeColumns {
    int left = 0;
    int width = 1;
};
[[nodiscard]] TimeColumns timeColumns(const QRect& rect);
// The time under the pixel column x, within the span (a column outside gives the nearer end).
[[nodiscard]] std::int64_t timeAtColumn(const QRect& rect, const TraceChartData& data, int x);
// The wall clock's text of a moment on the samples' scale ("09:30:17.3"), empty without a wall clock.
[[nodiscard]] QString timeOfDayText(const TraceChartData& data, std::int64_t timeMs, bool tenths);

// The tool's live readings over the spanMs that end at endMs, with the thresholds of its block
// (drawn once it has one): what the page "Graf" shows of the present and the report prints.
[[nodiscard]] TraceChartData liveChartData(const model::ConfigDocument& document, std::int64_t endMs,
                                           std::int64_t spanMs);

// Draws the chart into rect.
void paintTraceChart(QPainter& painter, const QRect& rect, const TraceChartData& data);

class TraceChart : public QWidget {
    Q_OBJECT
public:
    explicit TraceChart(QWidget* parent = nullptr);

    // What the next paint draws; the samples must stay valid until then. Asks for one repaint.
    void setData(const TraceChartData& data);
    [[nodiscard]] const TraceChartData& data() const { return m_data; }
    // How many times new data asked for a repaint (for the tests of repaint coalescing).
    [[nodiscard]] int frameCount() const { return m_frames; }
    // The moment under the widget's pixel column x.
    [[nodiscard]] std::int64_t timeAt(int x) const { return timeAtColumn(rect(), m_data, x); }

signals:
    // The mouse moved over the traces (the moment under it), or left them (nothing).
    void hovered(std::optional<std::int64_t> timeMs);
    // A click of the left button on the traces.
    void clicked(std::int64_t timeMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TraceChartData m_data;
    int m_frames = 0;
};

}  // namespace vorn::ui
