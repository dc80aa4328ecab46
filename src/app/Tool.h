#pragma once
// The application object: owns the configuration document, the link, the link supervisor and every
// page's controllers, builds the pages into the window, routes the engine's events, and runs
// start-up and shutdown. It only wires: the behaviour is in the controllers.

#include "app/ClosePolicy.h"
#include "app/HistoryKeeper.h"
#include "app/LinkSupervisor.h"
#include "app/PortSearch.h"
#include "app/Settings.h"
#include "link/EmulationSession.h"
#include "link/LinkEngine.h"
#include "link/Port.h"
#include "link/Timer.h"
#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "pages/LiveFrames.h"
#include "pages/PageContext.h"
#include "pages/Pages.h"
#include "pages/calibration/CalibrationController.h"
#include "pages/chart/ChartController.h"
#include "pages/chart/RecordingController.h"
#include "pages/compare/CompareController.h"
#include "pages/diagnostics/DiagnosticsController.h"
#include "pages/diagnostics/ReportController.h"
#include "pages/lambda/EmulationController.h"
#include "pages/lambda/LambdaController.h"
#include "pages/readout/ReadoutController.h"
#include "pages/files/FilesController.h"
#include "pages/files/VehicleController.h"
#include "pages/registers/RegistersController.h"
#include "store/ConfigFileStore.h"
#include "store/HistoryStore.h"
#include "store/VehicleStore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace vorn::ui {
class MainWindow;
}

namespace vorn::app {

class Tool : public QObject {
    Q_OBJECT
public:
    // How start-up goes: everything before the window is shown, or the window first (the page it
    // opens on), then, after its first frame, the other pages, the port and the configuration
    // folder.
    enum class Start { AllAtOnce, WindowFirst };

    Tool(Settings settings, link::Port& port, link::TimerFactory& timers, model::Clock& clock,
         ui::MainWindow& form, QString workDir, Start start = Start::AllAtOnce);
    ~Tool() override;

    // Start-up, before the window is shown.
    void FormCreate();
    // The window closes: DTR down, port closed; nothing is sent or saved.
    void FormClose();
    // A stop from outside (Ctrl+C, SIGTERM): an open box is closed and the window closes as with
    // its close box, so DTR is lowered and the port closed; a start-up under way goes no further.
    void stop();

    // The history's copies are written on a thread of their own from now on (see HistoryKeeper).
    void writeHistoryInBackground() { m_historyKeeper.writeInBackground(); }

    // Closes the line if open and opens the named port (see LinkSupervisor).
    bool connectTo(const QString& portName);
    static constexpr int kRetryMs = LinkSupervisor::kRetryMs;

    [[nodiscard]] model::ConfigDocument& document() { return m_document; }
    [[nodiscard]] link::LinkEngine& engine() { return m_engine; }
    [[nodiscard]] const Settings& settings() const { return m_settings; }
    // The other pages' controllers exist once their pages are built (at once, or after the first
    // frame).
    [[nodiscard]] bool otherPagesBuilt() const { return m_readout != nullptr; }
    [[nodiscard]] pages::ReadoutController& readout() { return *m_readout; }
    [[nodiscard]] pages::DiagnosticsController& diagnostics() { return *m_diagnostics; }
    [[nodiscard]] pages::RegistersController& config() { return m_config; }
    [[nodiscard]] pages::FilesController& files() { return *m_files; }
    [[nodiscard]] pages::EmulationController& emulation() { return *m_emulation; }
    [[nodiscard]] pages::ChartController& chart() { return *m_chart; }
    [[nodiscard]] pages::RecordingController& recording() { return *m_recording; }
    [[nodiscard]] pages::ReportController& report() { return *m_report; }
    [[nodiscard]] pages::CompareController& compare() { return *m_compare; }
    [[nodiscard]] pages::CalibrationController& calibration() { return *m_calibration; }
    [[nodiscard]] PortSearch& portSearch() { return *m_portSearch; }
    [[nodiscard]] pages::VehicleController& vehicles() { return *m_vehicles; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireLink();
    // The part of start-up that can wait for the first frame: the other pages, their settings,
    // then the port list, the port, the configuration folder and the quiet retry.
    void afterFirstFrame();
    void buildOtherPages();
    void setUpOtherPages();
    void startLink();
    // The status bar's word on where the tool's block stands to the unit's.
    void showSync();
    // Errors cleared or a service record written: the diagnostics page's record is no longer current.
    void markDiagnosticsOutdated(const link::SentFrame& frame);
    // Another vehicle (or none) is current: what the tool keeps goes into its folders.
    void followVehicle();

    Settings m_settings;
    model::Clock& m_clock;
    ui::MainWindow& m_form;
    QString m_workDir;

    model::ConfigDocument m_document;
    link::LinkEngine m_engine;
    // The emulation's rule: its states, its end and the read-back.
    link::EmulationSession m_emulationSession{m_engine};
    pages::PageViews m_views;
    // Live readings reach the pages at most once a display frame.
    pages::LiveFrames m_liveFrames;
    // The pages' controllers; each follows the document, none touches another page. Their order
    // is the order of their timers on the manual clock.
    link::TimerFactory& m_timers;
    Start m_start;
    // What every page's controller is given.
    pages::PageContext m_page;
    pages::RegistersController m_config;
    std::unique_ptr<pages::ReadoutController> m_readout;
    std::unique_ptr<pages::LambdaController> m_lambda;
    store::ConfigFileStore m_store;
    std::unique_ptr<pages::FilesController> m_files;
    store::VehicleStore m_vehicleStore;
    std::unique_ptr<pages::VehicleController> m_vehicles;
    std::unique_ptr<pages::EmulationController> m_emulation;
    std::unique_ptr<pages::DiagnosticsController> m_diagnostics;
    std::unique_ptr<pages::ChartController> m_chart;
    std::unique_ptr<pages::RecordingController> m_recording;
    std::unique_ptr<pages::ReportController> m_report;
    std::unique_ptr<pages::CompareController> m_compare;
    std::unique_ptr<pages::CalibrationController> m_calibration;
    // Every configuration read or sent, and edits about to be lost, as dated files in data/history.
    store::HistoryStore m_history;
    HistoryKeeper m_historyKeeper;
    // The compare page's lists of data/history and of the current vehicle's history: the keeper's
    // store belongs to its writer, which may move it to another folder.
    store::HistoryStore m_historyList;
    store::HistoryStore m_vehicleHistoryList;
    // Connecting, the quiet retry and the status bar; made last, so its timers come after the
    // controllers' on the manual clock, as they always have.
    std::unique_ptr<LinkSupervisor> m_link;
    // "Najít ŘJ" in the status bar.
    std::unique_ptr<PortSearch> m_portSearch;
    bool m_closed = false;
    bool m_linkStarted = false;
    // Whether the window may close with changes the unit does not hold.
    std::unique_ptr<ClosePolicy> m_closePolicy;
};

}  // namespace vorn::app
