/*
 * Paints the stacked strips of lambda, TPS and position over one span of time, and turns mouse
 * positions back into times. Drawing and mouse handling meet in TraceChartData: setData() stores
 * it, paintEvent() hands it to paintTraceChart(), and the mouse handlers read times from it
 * through timeAtColumn(). paintTraceChart() needs only a painter and a rectangle, so it draws
 * without the widget. Times become columns by one integer scale, (t - fromMs) * (width - 1) /
 * span, and timeAtColumn() inverts it, so the plot margins must stay the same on both sides.
 */
#include "ui/TraceChart.h"

#include "model/LiveReadings.h"
#include "ui/Colors.h"
#include "ui/Fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <vector>

namespace vorn::ui {

namespace {

// The lambda strip shows the lambda gauge's range (60 counts, 1.2 V) unless a reading lies above.
constexpr int kLambdaScale = 60;
// The largest value a reading's eight bits can hold, so a strip on this scale never has to clamp a
// trace.
constexpr int kFullScale = 255;
// Both the painting and timeColumns() subtract this width and a right margin of 4 pixels; changing
// one alone would shift the cursor against the traces.
constexpr int kAxisWidth = 44;
constexpr int kTimeAxisHeight = 16;
constexpr int kStripGap = 6;

const QColor kPlotBackground{255, 255, 255};
const QColor kGrid{225, 225, 225};
const QColor kLambdaTrace{0, 0, 160};
const QColor kTpsTrace{0, 110, 0};
const QColor kPositionTrace{140, 60, 0};
const QColor kTpsBoundary{0, 160, 160};
// A second recording over the first: one colour for its three traces, apart from all of the first's.
const QColor kOverlayTrace{230, 120, 0};
const QColor kMarker{150, 0, 150};
const QColor kCursor{90, 90, 90};

// The member pointer picks which value of a reading the strip draws, so one loop and one
// drawTrace() serve all three.
struct Strip {
    QString title;
    QColor colour;
    int scale;  // counts at the top of the strip
    bool volts;
    std::uint8_t model::Reading::*field;
};

// Count 0 lands on the bottom pixel row and the full scale on the top one; higher counts are held
// at the top. In a strip 101 pixels high, 30 of 60 counts lies 50 pixels above the bottom.
double yOf(const QRect& r, int count, int scale)
{
    return r.bottom() - (static_cast<double>(std::min(count, scale)) / scale) * (r.height() - 1);
}

QString axisText(int count, bool volts)
{
    return volts ? model::voltsNumber(count, 1) : QString::number(count);
}

// The trace as one polyline: per pixel column the first, lowest, highest and last reading. The
// samples' times plus shiftMs are on the span's scale.
void drawTrace(QPainter& p, const QRect& r, const TraceChartData& d, const Strip& s,
               std::span<const model::Reading> samples, std::int64_t shiftMs, const QColor& colour)
{
    // At least 1, so that an empty span does not divide by zero.
    const std::int64_t span = std::max<std::int64_t>(1, d.toMs - d.fromMs);
    std::vector<QPointF> points;
    points.reserve(static_cast<std::size_t>(r.width()) * 4 + 2);
    // -1 means no column has been gathered yet, which makes the first flush() draw nothing.
    int column = -1;
    int first = 0, low = 0, high = 0, last = 0;
    const auto flush = [&] {
        if (column < 0)
            return;
        const double x = r.left() + column;
        points.emplace_back(x, yOf(r, first, s.scale));
        // Lowest and highest go between first and last, so the line enters and leaves the column
        // at its true values: readings 20, 12, 31, 25 give exactly these four points. A column of
        // equal readings needs no such detour.
        if (low != high) {
            points.emplace_back(x, yOf(r, low, s.scale));
            points.emplace_back(x, yOf(r, high, s.scale));
        }
        points.emplace_back(x, yOf(r, last, s.scale));
    };
    // The window is moved back onto the samples' own times, and the shift added again for the
    // column. With fromMs 10000 and a shift of 4000, the sample at 6000 lands in column 0.
    for (const model::Reading& sample : model::timeWindow(samples, d.fromMs - shiftMs, d.toMs - shiftMs)) {
        const int c = static_cast<int>((sample.timeMs + shiftMs - d.fromMs) * (r.width() - 1) / span);
        const int v = sample.*s.field;
        // The samples are time-ordered, so a column's readings follow one another and a new column
        // number means the old one is complete. It must be flushed before column and the four
        // values are overwritten.
        if (c != column) {
            flush();
            column = c;
            first = low = high = v;
        }
        low = std::min(low, v);
        high = std::max(high, v);
        last = v;
    }
    // The last column has no successor to flush it.
    flush();
    if (points.empty())
        return;
    // A one-pixel pen without antialiasing takes the raster engine's fast path.
    p.setPen(QPen(colour, 1));
    p.drawPolyline(points.data(), static_cast<int>(points.size()));
}

// Uses the same scale as drawTrace(), so a marker or cursor stands on the column of the reading
// taken at its time.
int columnOf(const QRect& plot, const TraceChartData& d, std::int64_t t)
{
    const std::int64_t span = std::max<std::int64_t>(1, d.toMs - d.fromMs);
    return plot.left() + static_cast<int>((t - d.fromMs) * (plot.width() - 1) / span);
}

void drawLevel(QPainter& p, const QRect& r, int count, int scale, const QColor& colour)
{
    // yOf() would hold such a level at the top edge, where it would read as a real one: a
    // threshold of 80 counts is left out while the lambda strip ends at 60.
    if (count > scale)
        return;
    const double y = yOf(r, count, scale);
    p.setPen(QPen(colour, 1, Qt::DashLine));
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

}  // namespace

void paintTraceChart(QPainter& p, const QRect& rect, const TraceChartData& d)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(arialFont(10));

    const auto window = model::timeWindow(d.samples, d.fromMs, d.toMs);
    const auto range = model::lambdaRange(window);
    // Only the first recording's visible readings choose the scale; an overlay reading above it is
    // drawn along the top edge.
    const int lambdaScale = range && range->max > kLambdaScale ? kFullScale : kLambdaScale;
    const std::array<Strip, 3> strips{{
        {QStringLiteral("Lambda [V]"), kLambdaTrace, lambdaScale, true, &model::Reading::lambda},
        {QStringLiteral("TPS [V]"), kTpsTrace, kFullScale, true, &model::Reading::tps},
        {QStringLiteral("Poloha motoru"), kPositionTrace, kFullScale, false, &model::Reading::position},
    }};
    // Lambda gets half the height: it is what the loop is judged by.
    const int plotHeight = rect.height() - kTimeAxisHeight - 2 * kStripGap;
    // The last strip takes what the divisions leave over: 303 pixels split into 151, 75 and 77.
    const std::array<int, 3> heights{plotHeight / 2, plotHeight / 4, plotHeight - plotHeight / 2 - plotHeight / 4};
    int top = rect.top();
    QRect firstPlot;
    QRect lastPlot;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        const Strip& s = strips[i];
        const QRect plot(rect.left() + kAxisWidth, top, rect.width() - kAxisWidth - 4, heights[i]);
        lastPlot = plot;
        if (i == 0)
            firstPlot = plot;
        p.fillRect(plot, kPlotBackground);
        p.setPen(kGrid);
        for (int q = 1; q < 4; ++q) {
            const double y = yOf(plot, s.scale * q / 4, s.scale);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        p.setPen(colors::kBlack);
        // drawRect() with a one-pixel pen covers one pixel more than the rectangle's size each
        // way, hence the -1.
        p.drawRect(plot.adjusted(0, 0, -1, -1));
        p.drawText(QRect(rect.left(), plot.top(), kAxisWidth - 3, 14), Qt::AlignRight | Qt::AlignTop,
                   axisText(s.scale, s.volts));
        p.drawText(QRect(rect.left(), plot.bottom() - 13, kAxisWidth - 3, 14), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("0"));
        p.setPen(s.colour);
        p.drawText(plot.adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, s.title);
        if (!d.thresholdsKnown) {
            // No configuration says where the levels are: said where the threshold would be drawn.
            if (i == 0) {
                p.setPen(colors::kRed);
                p.drawText(plot.adjusted(0, 1, -4, 0), Qt::AlignRight | Qt::AlignTop,
                           QStringLiteral("práh lambdy zatím není znám"));
            }
        } else if (i == 0) {
            drawLevel(p, plot, d.lambdaThreshold, s.scale, colors::kRed);
        } else if (i == 1) {
            for (int boundary : {d.tps1, d.tps2, d.tps3})
                drawLevel(p, plot, boundary, s.scale, kTpsBoundary);
        }
        // The overlay is drawn first, so the first recording's trace stays on top where they
        // cross.
        p.setClipRect(plot);
        if (!d.overlay.empty())
            drawTrace(p, plot, d, s, d.overlay, d.overlayShiftMs, kOverlayTrace);
        drawTrace(p, plot, d, s, d.samples, 0, s.colour);
        p.setClipping(false);
        top += heights[i] + kStripGap;
    }

    // The time axis under the last strip: ticks at both ends and the middle.
    p.setPen(colors::kBlack);
    const std::int64_t span = std::max<std::int64_t>(1, d.toMs - d.fromMs);
    // Five labels, one at each quarter of the span. The outer two are aligned inward so that they
    // stay within the plot's width. Live data over 60 s reads -60 s, -45 s, -30 s, -15 s and 0 s,
    // its origin being the right end.
    for (int q = 0; q <= 4; ++q) {
        const std::int64_t t = d.fromMs + span * q / 4;
        const int x = lastPlot.left() + static_cast<int>((t - d.fromMs) * (lastPlot.width() - 1) / span);
        const double seconds = static_cast<double>(t - d.originMs) / 1000.0;
        const QString text = d.timeOfDayAxis && d.originWallClock
                                 ? timeOfDayText(d, t, span < 20000)
                                 : QStringLiteral("%1 s").arg(seconds, 0, 'f', span < 20000 ? 1 : 0);
        const int w = 60;
        const int left = q == 0 ? x : (q == 4 ? x - w : x - w / 2);
        const auto align = q == 0 ? Qt::AlignLeft : (q == 4 ? Qt::AlignRight : Qt::AlignHCenter);
        p.drawText(QRect(left, lastPlot.bottom() + 2, w, kTimeAxisHeight), align | Qt::AlignTop, text);
    }

    // Markers and cursors run over all three strips.
    const int linesTop = firstPlot.top() + 1;
    const int linesBottom = lastPlot.bottom() - 1;
    // The binary search relies on the markers' time order. Labels count from the start of the
    // whole list, so the third marker is still 3 when the first two lie left of the span.
    const auto shown = std::lower_bound(d.markers.begin(), d.markers.end(), d.fromMs,
                                        [](const model::TraceMarker& m, std::int64_t t) { return m.timeMs < t; });
    for (auto m = shown; m != d.markers.end() && m->timeMs <= d.toMs; ++m) {
        const int x = columnOf(lastPlot, d, m->timeMs);
        p.setPen(QPen(kMarker, 1));
        p.drawLine(x, linesTop, x, linesBottom);
        const QString label = m->note.isEmpty() ? QString::number(m - d.markers.begin() + 1)
                                                : QStringLiteral("%1 %2").arg(m - d.markers.begin() + 1).arg(m->note);
        const int w = p.fontMetrics().horizontalAdvance(label) + 4;
        // The label stands right of its line, or left of it near the right end.
        const QRect box(x + w + 2 > firstPlot.right() ? x - w - 1 : x + 2, firstPlot.top() + 14, w, 13);
        p.fillRect(box, kPlotBackground);
        p.drawText(box, Qt::AlignCenter, label);
    }
    for (const auto& cursor : {d.cursorA, d.cursorB}) {
        if (!cursor || *cursor < d.fromMs || *cursor > d.toMs)
            continue;
        const int x = columnOf(lastPlot, d, *cursor);
        // Cursor A is solid only while B is set too; a lone cursor, and B beside A, are dashed.
        p.setPen(QPen(kCursor, 1, cursor == d.cursorA && d.cursorB ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(x, linesTop, x, linesBottom);
    }
    p.restore();
}

TimeColumns timeColumns(const QRect& rect)
{
    return {rect.left() + kAxisWidth, std::max(1, rect.width() - kAxisWidth - 4)};
}

// With 601 columns over 60000 ms, column 150 gives fromMs + 15000. A single column has no scale to
// divide by and gives fromMs.
std::int64_t timeAtColumn(const QRect& rect, const TraceChartData& d, int x)
{
    const TimeColumns c = timeColumns(rect);
    const int column = std::clamp(x - c.left, 0, c.width - 1);
    const std::int64_t span = std::max<std::int64_t>(1, d.toMs - d.fromMs);
    return d.fromMs + (c.width > 1 ? column * span / (c.width - 1) : 0);
}

QString timeOfDayText(const TraceChartData& d, std::int64_t timeMs, bool tenths)
{
    if (!d.originWallClock)
        return {};
    const QDateTime at = d.originWallClock->addMSecs(timeMs - d.originMs);
    QString text = at.time().toString(QStringLiteral("HH:mm:ss"));
    // Tenths are cut, not rounded: 390 ms gives ".3", so the text never runs ahead of the moment.
    if (tenths)
        text += QStringLiteral(".%1").arg(at.time().msec() / 100);
    return text;
}

TraceChart::TraceChart(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paintEvent() must fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
    // Without tracking, moves arrive only while a button is held, and hovered() would stay silent.
    setMouseTracking(true);
}

void TraceChart::mouseMoveEvent(QMouseEvent* event)
{
    const TimeColumns c = timeColumns(rect());
    const int x = event->position().toPoint().x();
    // timeAt() clamps to the span's ends, so the margins are sorted out here; otherwise the axis
    // labels would count as the first moment.
    if (x < c.left || x >= c.left + c.width)
        emit hovered(std::nullopt);
    else
        emit hovered(timeAt(x));
}

void TraceChart::mousePressEvent(QMouseEvent* event)
{
    const TimeColumns c = timeColumns(rect());
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton && x >= c.left && x < c.left + c.width)
        emit clicked(timeAt(x));
}

void TraceChart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit hovered(std::nullopt);
}

// Copies the spans but not what they point to. Repaints that Qt asks for by itself read samples,
// markers and overlay again, so their storage must last until the next setData(). Several calls
// before a paint are merged by update(), yet each one counts in m_frames.
void TraceChart::setData(const TraceChartData& data)
{
    m_data = data;
    ++m_frames;
    update();
}

void TraceChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    paintTraceChart(p, rect(), m_data);
}

// The result views the document's trace rather than owning readings, so it must not outlive them.
// Markers, cursors and overlay stay empty for the caller to fill.
TraceChartData liveChartData(const model::ConfigDocument& document, std::int64_t endMs, std::int64_t spanMs)
{
    TraceChartData d;
    d.samples = document.trace().samples();
    d.fromMs = endMs - spanMs;
    d.toMs = endMs;
    d.originMs = endMs;
    d.lambdaThreshold = document.reg(model::reg::HraNapLambda);
    d.tps1 = document.reg(model::reg::TPSVol);
    d.tps2 = document.reg(model::reg::TPSMaly);
    d.tps3 = document.reg(model::reg::TPSVelky);
    d.thresholdsKnown = document.blockTaken();
    return d;
}

}  // namespace vorn::ui
