#pragma once
// The line to the unit as the technician sees it: connecting to a port, trying a lost or unopenable
// port again quietly every 2 s until it comes back, and keeping the status bar current (link state,
// replies taken and refused, how long a reply has been awaited). Failures are said once, in a box
// shown after the current event, never from inside a link callback or a timer tick.

#include "link/Clock.h"
#include "link/LinkEngine.h"
#include "link/Timer.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorn::ui {
class MainWindow;
}

namespace vorn::app {

class LinkSupervisor : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 2000;
    static constexpr int kStatusTickMs = 500;

    LinkSupervisor(link::LinkEngine& engine, link::TimerFactory& timers, link::Clock& clock, ui::MainWindow& form);
    ~LinkSupervisor() override;

    // Closes the line if open and opens the named port; polling resumes on success. A port that
    // cannot be opened is said once and then tried again quietly.
    bool connectTo(const QString& portName);
    [[nodiscard]] const QString& portName() const { return m_portName; }

    // Starts keeping the status bar current.
    void start();
    // The window closes: no retry, no status, no box any more; the line is closed.
    void close();
    [[nodiscard]] bool closed() const { return m_closed; }

    // The engine's link-state and not-connected events.
    void onLinkState(link::LinkState state, const std::string& reason);
    void onNotConnected();

    // A box with this caption and text once the current event has been handled.
    void tellLater(const QString& caption, const QString& text);

    // The status bar's reply counts and waiting time as they are now.
    void updateStatus();

private:
    bool openPort(bool quiet);
    void onRetry();

    link::LinkEngine& m_engine;
    link::Clock& m_clock;
    ui::MainWindow& m_form;
    QString m_portName;
    std::unique_ptr<link::Timer> m_statusTick;
    std::unique_ptr<link::Timer> m_retry;
    std::uint64_t m_lastAccepted = 0;
    std::uint64_t m_pollsAtLastAccepted = 0;
    std::optional<std::int64_t> m_waitingSince;
    bool m_closed = false;
    QSet<QString> m_messages;  // boxes of tellLater() waiting or open
};

}  // namespace vorn::app
