#pragma once
// One conversation with the unit for one command: the link engine on a port, and waiting, on the
// event loop, for what the command needs (a reply, the second stage on its way) with a time-out,
// until the port is lost, or until Ctrl+C. Closing always lowers DTR and closes the port, after the
// bytes still queued for the line have gone out.

#include "link/LinkEngine.h"
#include "link/Port.h"
#include "link/Timer.h"
#include "model/ConfigBlock.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class QEventLoop;

namespace vorn::cli {

class UnitSession : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,         // what was waited for has happened
        TimedOut,     // the time-out passed first
        Refused,      // a reply came but was refused (wrong length, lead or trail)
        Lost,         // the port went away
        Interrupted,  // Ctrl+C or SIGTERM
    };

    // queuedBytes: how many bytes the port still holds for the line; closing waits until none. May
    // be empty when the port writes at once.
    UnitSession(link::Port& port, link::TimerFactory& timers, std::function<std::size_t()> queuedBytes = {});
    ~UnitSession() override;
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    // Opens the port and raises DTR. Polling stays off until a command starts it.
    [[nodiscard]] bool open(const QString& portName, QString& reason);
    [[nodiscard]] link::LinkEngine& engine() { return m_engine; }

    // Runs the event loop until done() holds or something ends the wait. timeoutMs < 0: no time-out.
    // refusalEnds: a refused reply ends the wait (for a request whose reply is awaited).
    [[nodiscard]] Outcome waitUntil(const std::function<bool()>& done, int timeoutMs, bool refusalEnds = false);

    // Ends the current wait and every later one with Interrupted.
    void interrupt(int signalNumber);
    [[nodiscard]] int interruptSignal() const { return m_interruptSignal; }
    [[nodiscard]] const QString& lostReason() const { return m_lostReason; }

    // The last accepted configuration and diagnostics replies (cleared by the caller as it likes).
    std::optional<model::ConfigBytes> configuration;
    std::optional<std::array<std::uint8_t, 34>> diagnostics;
    // Each accepted poll reply.
    std::function<void(std::uint8_t tps, std::uint8_t lambda, std::uint8_t position)> onLiveValues;

    // Sends a second stage still waiting, lets the queued bytes go out (at most drainLimitMs each),
    // then lowers DTR and closes the port.
    // Safe to call more than once; the destructor calls it.
    void close(int drainLimitMs = kDrainLimitMs);
    static constexpr int kDrainLimitMs = 2000;

private:
    Outcome run(const std::function<bool()>& done, int timeoutMs, bool refusalEnds, bool honourStops);
    void poke();

    link::LinkEngine m_engine;
    std::function<std::size_t()> m_queuedBytes;
    QEventLoop* m_loop = nullptr;
    std::function<bool()> m_done;
    bool m_refusalEnds = false;
    bool m_honourStops = true;
    bool m_refused = false;
    bool m_lost = false;
    QString m_lostReason;
    int m_interruptSignal = 0;
};

}  // namespace vorn::cli
