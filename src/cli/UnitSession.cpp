#include "cli/UnitSession.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace vorn::cli {

UnitSession::UnitSession(link::Port& port, link::TimerFactory& timers, std::function<std::size_t()> queuedBytes)
    : m_engine(port, timers), m_queuedBytes(std::move(queuedBytes))
{
    link::LinkEvents ev;
    ev.configuration = [this](const model::ConfigBytes& block) {
        configuration = block;
        poke();
    };
    ev.diagnostics = [this](const std::array<std::uint8_t, 34>& block) {
        diagnostics = block;
        poke();
    };
    ev.liveValues = [this](std::uint8_t tps, std::uint8_t lambda, std::uint8_t position) {
        if (onLiveValues)
            onLiveValues(tps, lambda, position);
        poke();
    };
    ev.replyRefused = [this] {
        m_refused = true;
        poke();
    };
    ev.linkState = [this](model::LinkState state, const std::string& reason) {
        if (state != model::LinkState::Lost)
            return;
        m_lost = true;
        m_lostReason = QString::fromStdString(reason);
        poke();
    };
    m_engine.setEvents(std::move(ev));
}

UnitSession::~UnitSession() { close(); }

bool UnitSession::open(const QString& portName, QString& reason)
{
    std::string error;
    if (!m_engine.open(portName.toStdString(), error)) {
        reason = QString::fromStdString(error);
        return false;
    }
    return true;
}

UnitSession::Outcome UnitSession::waitUntil(const std::function<bool()>& done, int timeoutMs, bool refusalEnds)
{
    return run(done, timeoutMs, refusalEnds, /*honourStops=*/true);
}

UnitSession::Outcome UnitSession::run(const std::function<bool()>& done, int timeoutMs, bool refusalEnds,
                                      bool honourStops)
{
    m_refused = false;
    const auto verdict = [&]() -> std::optional<Outcome> {
        if (done())
            return Outcome::Done;
        if (honourStops && m_interruptSignal != 0)
            return Outcome::Interrupted;
        if (m_lost)
            return Outcome::Lost;
        if (refusalEnds && m_refused)
            return Outcome::Refused;
        return std::nullopt;
    };
    if (const auto v = verdict())
        return *v;

    QEventLoop loop;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    if (timeoutMs >= 0)
        timer.start(timeoutMs);
    // State that changes without an event of ours (a second stage sent by the engine's own timer,
    // bytes handed to the line) is looked at each time the loop is about to sleep.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto watch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (verdict())
            loop.quit();
    });

    m_loop = &loop;
    m_done = done;
    m_refusalEnds = refusalEnds;
    m_honourStops = honourStops;
    loop.exec();
    m_loop = nullptr;
    m_done = nullptr;
    QObject::disconnect(watch);

    if (const auto v = verdict())
        return *v;
    return timedOut ? Outcome::TimedOut : Outcome::Done;
}

void UnitSession::poke()
{
    if (!m_loop)
        return;
    const bool ends = (m_done && m_done()) || m_lost || (m_refusalEnds && m_refused)
        || (m_honourStops && m_interruptSignal != 0);
    if (ends)
        m_loop->quit();
}

void UnitSession::interrupt(int signalNumber)
{
    if (m_interruptSignal == 0)
        m_interruptSignal = signalNumber;
    poke();
}

void UnitSession::close(int drainLimitMs)
{
    if (!m_engine.isOpen())
        return;
    m_engine.stopPolling();
    // A block whose 0xEE has gone out goes after it, even when Ctrl+C came in the 50 ms between:
    // a unit left waiting for a block that never comes is worse than ending 50 ms later.
    [[maybe_unused]] const auto sent =
        run([this] { return !m_engine.isOpen() || !m_engine.secondStagePending(); }, drainLimitMs, false, false);
    if (m_queuedBytes) {
        // The last frame may still be in the port's buffer: closing now would throw it away.
        [[maybe_unused]] const auto drained =
            run([this] { return !m_engine.isOpen() || m_queuedBytes() == 0; }, drainLimitMs, false, false);
    }
    m_engine.close();  // DTR down, then the port closed
}

}  // namespace vorn::cli
