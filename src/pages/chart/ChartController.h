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
#include "pages/PageContext.h"
#include "pages/chart/ChartView.h"
#include "store/SessionRecording.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace vorn::pages {

// The figures as the page words them.
[[nodiscard]] QString switchingText(const model::LoopFigures& f);
[[nodiscard]] QString richShareText(const model::LoopFigures& f);
[[nodiscard]] QString lambdaRangeText(const model::LoopFigures& f);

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
    std::int64_t m_shownFrom = 0;
    std::int64_t m_shownTo = 0;
    model::LoopFigures m_figures;
};

}  // namespace vorn::pages
