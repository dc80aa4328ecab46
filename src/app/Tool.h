#pragma once
// The application object: owns the shared state, the link and every controller, wires them to the
// window, and runs start-up and shutdown.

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
#include <QSet>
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

    // Closes the line if open and opens the named port; polling resumes on success. A port that
    // cannot be opened, or is lost later, is tried again quietly every kRetryMs until it opens.
    bool connectTo(const QString& portName);
    static constexpr int kRetryMs = 2000;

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
    void onLinkState(link::LinkState state, const std::string& reason);
    void updateStatus();
    void tellLater(const QString& caption, const QString& text);
    bool openPort(bool quiet);
    void onRetry();

    Settings m_settings;
    link::Clock& m_clock;
    ui::TForm2& m_form;
    QString m_workDir;

    model::ToolState m_state;
    link::LinkEngine m_engine;
    monitor::LiveMonitorController m_monitor;
    // The lambda/TPS page reacts to the radio buttons that showing a block sets, so it comes first.
    pages::LambdaTpsPage m_lambdaPage;
    config::ConfigController m_config;
    store::ConfigFileStore m_store;
    store::ConfigFilesController m_files;
    pages::EmulationReadout m_emulation;
    pages::DiagnosticsPage m_diagnostics;

    std::unique_ptr<link::Timer> m_statusTick;
    std::unique_ptr<link::Timer> m_retry;
    std::uint64_t m_lastAccepted = 0;
    std::uint64_t m_pollsAtLastAccepted = 0;
    std::optional<std::int64_t> m_waitingSince;
    bool m_closed = false;
    QSet<QString> m_messages;  // boxes of tellLater() waiting or open
};

}  // namespace vorn::app
