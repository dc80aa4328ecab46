#pragma once
// The page "Graf": draws the chosen span of the live readings the document keeps (every poll reply
// while no emulation runs, stamped by the tool's clock), and shows the figures of the
// lambda loop over what is drawn. Freezing keeps the drawn span while readings go on being kept;
// resuming shows the present again. A recording opened from the disk replaces the live data on the
// page until "Živá data": its span is scrolled with the scroll bar and zoomed with the span choice.
//
// Drawing costs more than keeping a reading, so a reading only asks for a frame: at most one
// repaint every kFrameMs, and none while the page is hidden (it is drawn when it shows again).

#include "link/Timer.h"
#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "model/LiveTrace.h"
#include "model/SpanFigures.h"
#include "pages/PageContext.h"
#include "pages/chart/ChartView.h"
#include "store/SessionRecording.h"

#include <QObject>
#include <QString>

#include <array>
#include <limits>
#include <memory>
#include <optional>

namespace vorn::pages {

// The figures as the page words them.
[[nodiscard]] QString switchingText(const model::LoopFigures& f);
[[nodiscard]] QString richShareText(const model::LoopFigures& f);
[[nodiscard]] QString lambdaRangeText(const model::LoopFigures& f);
// The values under a cursor: its time of day (or seconds when no wall clock is known) and the
// reading in force then, or that there is none.
[[nodiscard]] QString cursorText(const QString& when, const std::optional<model::Reading>& reading);
// Between two cursors: how long, and the figures of the loop (without a threshold, only the range).
[[nodiscard]] QString cursorSpanText(const model::CursorSpan& span, bool thresholdKnown);
// One regime's figures over the shown span.
[[nodiscard]] QString regimeFiguresText(const model::RegimeFigures& f, bool thresholdKnown);
// A recording's length as the header gives it: "m:ss", or "h:mm:ss" from an hour.
[[nodiscard]] QString lengthText(std::int64_t ms);

class ChartController : public QObject {
    Q_OBJECT
public:
    // At most 25 frames a second; a longer span is drawn only as often as it moves by a pixel.
    static constexpr int kFrameMs = 40;
    static constexpr int kSlowestFrameMs = 1000;
    // The span choices of ChartSpan, in its order.
    static constexpr std::array<std::int64_t, 3> kSpansMs{10'000, 60'000, 300'000};
    // The scroll bar of a replay moves in steps of this many milliseconds.
    static constexpr std::int64_t kScrollStepMs = 100;
    // Live, the figures per load regime are written at most this often.
    static constexpr std::int64_t kRegimesEveryMs = 1000;

    ChartController(ChartView& view, const PageContext& page, QString recordingsFolder);
    ~ChartController() override;

    // A live reading came (the document's liveChanged): a frame is asked for.
    void onLive();
    // Draws the page now: the chart, the figures.
    void refresh();

    void setSpan(int index);
    void setFrozen(bool frozen);
    [[nodiscard]] bool frozen() const { return m_frozen; }

    // "Otevřít záznam…": asks for a recording in the recordings folder and replays it.
    void openRecordingClick();
    // Where "Otevřít záznam…" opens (the current vehicle's recordings, or data/logs).
    void setRecordingsFolder(const QString& folder) { m_folder = folder; }
    // Replays the recording at path; false (after a box) when it cannot be read.
    bool openRecording(const QString& path);
    // "Živá data": back from a replay.
    void showLive();
    [[nodiscard]] bool replaying() const { return m_replay.has_value(); }

    // "Překrýt…": a second recording over the one replayed; again: the overlay goes.
    void overlayClick();
    bool openOverlay(const QString& path);
    void closeOverlay();
    [[nodiscard]] bool overlaid() const { return m_overlay.has_value(); }
    // ChartAlign: 0 aligns the starts, n the n-th markers of both.
    void setAlignment(int index);
    // How far the overlay's times are moved onto the replayed recording's.
    [[nodiscard]] std::int64_t overlayShiftMs() const;

    // A marker: live at the present, in a replay at the cursor (else the middle of the shown span)
    // and written into the recording's file; the note is ChartNote's text, which then clears.
    void markerClick();
    // Markers of what is shown (the live session's or the recording's), in time order.
    [[nodiscard]] std::span<const model::TraceMarker> markers() const;
    // The previous or next marker from the cursor (without one from the middle of the shown span,
    // or live from the present): the span moves
    // to show it in its middle and the cursor stands on it. Live, the picture freezes for it.
    void jumpToMarker(bool forward);

    // The mouse over the chart (nothing when it left) and a click there: the cursors, while the
    // picture stands (frozen, or a replay). A first click fixes one cursor, a second the other, a
    // third starts again.
    void hover(std::optional<std::int64_t> timeMs);
    void clickAt(std::int64_t timeMs);
    [[nodiscard]] std::optional<std::int64_t> fixedCursor() const { return m_cursorA; }
    [[nodiscard]] std::optional<std::int64_t> secondCursor() const { return m_cursorB; }

    // "Export…": the shown span as a PNG picture or a CSV table (by the chosen name's suffix).
    void exportClick();
    // False (after a box) when the file cannot be written.
    bool exportPng(const QString& path);
    bool exportCsv(const QString& path);
    // The figures per load regime as last written (live, at most once every kRegimesEveryMs).
    [[nodiscard]] const std::array<model::RegimeFigures, model::kRegimeCount>& shownRegimes() const { return m_regimes; }

    // The span drawn last and the figures over it.
    [[nodiscard]] std::int64_t shownFromMs() const { return m_shownFrom; }
    [[nodiscard]] std::int64_t shownToMs() const { return m_shownTo; }
    [[nodiscard]] const model::LoopFigures& shownFigures() const { return m_figures; }

    // How long a frame waits for more readings: the time one pixel column of the chart stands for,
    // within kFrameMs .. kSlowestFrameMs.
    [[nodiscard]] int frameInterval() const;

private:
    void scheduleFrame();
    void updateScroll();
    void clearCursors();
    void showCursor(const ui::TraceChartData& d);
    void showSource();
    void fillAlignment();
    [[nodiscard]] bool cursorsAllowed() const { return m_frozen || m_replay.has_value(); }
    [[nodiscard]] std::optional<QDateTime> wallClockAtNow() const;

    ChartView& m_view;
    const ChartView::Handles& m_h;
    model::ConfigDocument& m_document;
    PageContext m_page;
    const model::Clock& m_clock;
    QString m_folder;
    std::unique_ptr<link::Timer> m_frame;
    std::int64_t m_spanMs = kSpansMs[1];
    bool m_frozen = false;
    std::int64_t m_frozenAtMs = 0;
    std::optional<store::Recording> m_replay;
    QString m_replayName;
    QString m_replayPath;
    std::optional<store::Recording> m_overlay;
    QString m_overlayName;
    int m_alignment = 0;
    std::optional<std::int64_t> m_cursorA;
    std::optional<std::int64_t> m_cursorB;
    bool m_cursorBFixed = false;
    std::array<model::RegimeFigures, model::kRegimeCount> m_regimes{};
    std::int64_t m_regimesShownAtMs = std::numeric_limits<std::int64_t>::min() / 2;
    std::int64_t m_shownFrom = 0;
    std::int64_t m_shownTo = 0;
    model::LoopFigures m_figures;
};

}  // namespace vorn::pages
