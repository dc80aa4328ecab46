#pragma once
// The line to the unit as the technician sees it: connecting to a port, trying a lost or unopenable
// port again quietly every 2 s until it comes back, and keeping the status bar current (link state,
// replies taken and refused, how long a reply has been awaited). Failures are said once, in a box
// shown after the current event, never from inside a link callback or a timer tick.

#include "link/LinkEngine.h"
#include "link/Operation.h"
#include "link/Timer.h"
#include "model/Clock.h"
#include "model/UnitSync.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <deque>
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
    static constexpr int kNoiseWindowMs = 10000;

    LinkSupervisor(link::LinkEngine& engine, link::TimerFactory& timers, model::Clock& clock, ui::MainWindow& form);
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
    void onLinkState(model::LinkState state, const std::string& reason);
    void onNotConnected();

    // What went out ("HH:mm:ss odesláno do ŘJ: ..."), an operation that ended without what it was
    // for, and what a read for comparing found: the status bar's event line.
    // unit: what the tool knew of the unit just before the frame left (names the unsent edits that
    // went with the lambda/TPS page's choices).
    void onFrameSent(const link::SentFrame& frame, const model::UnitSync& unit);
    void onOperationEnded(const link::OperationEnd& end);
    void showCompareRead(int differing);
    // Where the tool's block stands to the unit's, with its tooltip.
    void showSync(const model::SyncSummary& summary);

    // A box with this caption and text once the current event has been handled.
    void tellLater(const QString& caption, const QString& text);

    // The status bar's reply counts and waiting time as they are now.
    void updateStatus();

private:
    bool openPort(bool quiet);
    void showNoise(std::uint64_t accepted, std::uint64_t refused);
    void onRetry();

    link::LinkEngine& m_engine;
    model::Clock& m_clock;
    ui::MainWindow& m_form;
    QString m_portName;
    std::unique_ptr<link::Timer> m_statusTick;
    std::unique_ptr<link::Timer> m_retry;
    std::uint64_t m_lastAccepted = 0;
    std::uint64_t m_pollsAtLastAccepted = 0;
    std::optional<std::int64_t> m_waitingSince;
    // Replies taken and refused as they stood at each status tick of the last kNoiseWindowMs: the
    // line is called noisy while refused replies outnumber accepted ones over that time.
    struct Counts {
        std::int64_t at;
        std::uint64_t accepted;
        std::uint64_t refused;
    };
    std::deque<Counts> m_counts;
    QString m_noise;
    bool m_closed = false;
    QSet<QString> m_messages;  // boxes of tellLater() waiting or open
};

}  // namespace vorn::app
