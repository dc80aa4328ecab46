#pragma once
// The application object: owns the shared state, the link, the link supervisor and every controller,
// wires them to the window and to each other, and runs start-up and shutdown.

#include "app/LinkSupervisor.h"
#include "app/Settings.h"
#include "link/Clock.h"
#include "link/LinkEngine.h"
#include "link/Port.h"
#include "link/Timer.h"
#include "model/ToolState.h"
#include "config/ConfigController.h"
#include "monitor/LiveMonitorController.h"
#include "pages/EmulationReadout.h"
#include "pages/LambdaTpsPage.h"
#include "store/ConfigFileStore.h"
#include "store/ConfigFilesController.h"
#include "pages/diag/DiagnosticsPage.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vorn::ui {
class TForm2;
}

namespace vorn::app {

class Tool : public QObject {
    Q_OBJECT
public:
    Tool(Settings settings, link::Port& port, link::TimerFactory& timers, link::Clock& clock,
         ui::TForm2& form, QString workDir);
    ~Tool() override;

    // Start-up, before the window is shown.
    void FormCreate();
    // The window closes: DTR down, port closed; nothing is sent or saved.
    void FormClose();
    // A stop from outside (Ctrl+C, SIGTERM): an open box is closed and the window closes as with
    // its close box, so DTR is lowered and the port closed; a start-up under way goes no further.
    void stop();

    // Closes the line if open and opens the named port (see LinkSupervisor).
    bool connectTo(const QString& portName);
    static constexpr int kRetryMs = LinkSupervisor::kRetryMs;

    [[nodiscard]] model::ToolState& state() { return m_state; }
    [[nodiscard]] link::LinkEngine& engine() { return m_engine; }
    [[nodiscard]] monitor::LiveMonitorController& monitor() { return m_monitor; }
    [[nodiscard]] pages::DiagnosticsPage& diagnostics() { return m_diagnostics; }
    [[nodiscard]] config::ConfigController& config() { return m_config; }
    [[nodiscard]] store::ConfigFilesController& files() { return m_files; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireLink();

    Settings m_settings;
    link::Clock& m_clock;
    ui::TForm2& m_form;
    QString m_workDir;

    model::ToolState m_state;
    link::LinkEngine m_engine;
    monitor::LiveMonitorController m_monitor;
    // Shows its part of a configuration block when the settings page has shown one.
    pages::LambdaTpsPage m_lambdaPage;
    config::ConfigController m_config;
    store::ConfigFileStore m_store;
    store::ConfigFilesController m_files;
    pages::EmulationReadout m_emulation;
    pages::DiagnosticsPage m_diagnostics;
    // Connecting, the quiet retry and the status bar; made last, so its timers come after the
    // controllers' on the manual clock, as they always have.
    LinkSupervisor m_link;
    bool m_closed = false;
};

}  // namespace vorn::app
