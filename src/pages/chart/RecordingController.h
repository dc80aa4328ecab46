#pragma once
// Recording a session: "Nahrávat" on the chart page starts a CSV file under data/logs with every
// poll reply the tool accepts and every frame it sends, until "Ukončit nahrávání", the end of the
// tool, or a write that fails (which ends it with a box; the lines written before stay). The status
// bar says while a recording runs.

#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "pages/PageContext.h"
#include "pages/chart/ChartView.h"
#include "store/SessionRecording.h"

#include <QObject>

#include <cstdint>
#include <span>

namespace vorn::pages {

class RecordingController : public QObject {
    Q_OBJECT
public:
    RecordingController(ChartView& view, const PageContext& page, QString folder);
    ~RecordingController() override;

    // "Nahrávat" / "Ukončit nahrávání".
    void recordClick();
    bool start();
    void stop();
    // Where the next recording goes (the current vehicle's logs, or data/logs); one running goes on
    // in its file.
    void setFolder(const QString& folder) { m_recorder.setFolder(folder); }
    [[nodiscard]] bool recording() const { return m_recorder.recording(); }
    [[nodiscard]] QString filePath() const { return m_recorder.filePath(); }

    // A frame went out whole (the bytes of LinkEvents::frameSent).
    void onFrameWritten(std::span<const std::uint8_t> frame);
    // The unit reported an emulation state (a poll reply while an emulation runs).
    void onEmulationCode(std::uint8_t code);

private:
    void onLive();
    void writeThresholds();
    // After a line was written while recording: a failure is shown.
    void check(bool written);
    void showState();

    ChartView& m_view;
    model::ConfigDocument& m_document;
    PageContext m_page;
    const model::Clock& m_clock;
    store::SessionRecorder m_recorder;
};

}  // namespace vorn::pages
