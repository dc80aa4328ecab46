#pragma once
// Part two of the soak: the tool's own objects, built as main() builds them (the application object
// with a real window offscreen, the QSerialPort line, Qt timers and clock), in this process, so
// that what the tool accepted can be looked at. While the faults switch, the read buttons
// (Button2 configuration, Button28 diagnostics) and a "zapisz" are clicked now and then. The unit
// writes down every reply it sent; at the end every configuration, diagnostics record and live
// reading the tool accepted must be the unit's next whole reply of its kind (Verdict).

#include "soak/FaultDriver.h"
#include "soak/Observed.h"
#include "soak/ProcStats.h"
#include "soak/RecordingDialogs.h"
#include "soak/Report.h"
#include "soak/SentLog.h"
#include "soak/SoakOptions.h"
#include "soak/UnitProcess.h"
#include "soak/Verdict.h"

#include "link/LinkEngine.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorn::app {
class Tool;
}
namespace vorn::ui {
class MainWindow;
}

namespace vorn::soak {

class InProcessSoak : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleEveryMs = 5000;

    explicit InProcessSoak(SoakOptions options, QObject* parent = nullptr);
    ~InProcessSoak() override;

    bool start(std::string& error);

signals:
    void done(bool passed);

private:
    // After every event the tool handled: what it accepted, and the link's ups and downs.
    void afterEvent();
    void written(std::span<const std::uint8_t> frame);
    [[nodiscard]] std::vector<std::string> diagPage() const;
    void click();
    void finalRead(const char* button);
    void sample();
    void stallTick();
    void finish();
    // The end of the run as a technician's: the window's close box, the question answered.
    struct CloseOutcome {
        bool sentNotStored = false;  // what the soak knows it left behind
        bool editsNotSent = false;
        std::size_t boxesBefore = 0;  // the boxes before the close
        bool windowClosed = false;
        bool portClosed = false;
    };
    CloseOutcome closeAsTechnician();
    void judgeClose(const CloseOutcome& closing, Report& report);
    void verify(Report& report);
    [[nodiscard]] double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }

    SoakOptions m_options;
    QTemporaryDir m_work;
    QString m_sentLogPath;
    std::unique_ptr<UnitProcess> m_unit;
    std::unique_ptr<FaultDriver> m_driver;

    // The tool, as main() builds it, with observers around its port and timers.
    link::QtSerialLine m_line;
    std::unique_ptr<ObservedPort> m_port;
    link::QtTimerFactory m_qtTimers;
    std::unique_ptr<ObservedTimerFactory> m_timers;
    link::QtClock m_toolClock;
    std::unique_ptr<ui::MainWindow> m_form;
    RecordingDialogs m_dialogs;
    std::unique_ptr<app::Tool> m_tool;

    QTimer m_clickTimer;
    QTimer m_sampleTimer;
    // Fires every kStallTimerMs: one that comes kStallMs late marks a stall of the window's thread.
    QTimer m_stallTimer;
    double m_stallTickAt = -1;  // the timer's last firing, as now(); -1 before the first
    double m_stallTickCore = 0;  // the thread's time on a core then, in seconds
    QElapsedTimer m_clock;
    std::uint64_t m_rng = 0;
    std::map<std::string, int> m_clicks;
    // Registers whose editor the soak changed and which neither went out since nor came back in a
    // configuration the tool took.
    std::set<int> m_unsentEdits;
    SampleSeries m_samples;

    // What the observers saw.
    model::LinkState m_lastState = model::LinkState::Closed;
    int m_losses = 0;
    int m_connects = 0;
    std::uint64_t m_seenPolls = 0, m_seenConfigs = 0, m_seenDiags = 0, m_seenDiscarded = 0;
    int m_unobserved = 0;  // acceptances that came two in one event: only the last could be looked at
    std::uint64_t m_seq = 0;  // the order of what is seen
    Seen m_seen;
    std::vector<std::string> m_diagControls;
    std::vector<std::string> m_violations;
};

}  // namespace vorn::soak
