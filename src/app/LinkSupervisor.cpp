#include "app/LinkSupervisor.h"

#include "app/StatusWords.h"
#include "ui/LinkStatusBar.h"
#include "ui/MainWindow.h"

#include <QTime>
#include <QTimer>

#include <algorithm>

namespace vorn::app {

namespace {
const QString kLinkCaption = QStringLiteral("Spojení s ŘJ");
}  // namespace

LinkSupervisor::LinkSupervisor(link::LinkEngine& engine, link::TimerFactory& timers, model::Clock& clock,
                               ui::MainWindow& form)
    : m_engine(engine), m_clock(clock), m_form(form)
{
    m_statusTick = timers.createTimer(kStatusTickMs, link::TimerKind::Periodic, link::TimerPrecision::Coarse);
    m_statusTick->onFired = [this] { updateStatus(); };
    m_retry = timers.createTimer(kRetryMs, link::TimerKind::Periodic, link::TimerPrecision::Coarse);
    m_retry->onFired = [this] { onRetry(); };
    connect(m_form.linkStatus(), &ui::LinkStatusBar::connectRequested, this,
            [this](const QString& port) { connectTo(port); });
    // What the sync field will say after the first read, the first edit and the first send.
    QList<std::pair<QString, bool>> states;
    for (const model::SyncSummary summary : {model::SyncSummary{model::SyncState::Same, 0},
                                             model::SyncSummary{model::SyncState::Unsent, 1},
                                             model::SyncSummary{model::SyncState::SentNotStored, 0},
                                             model::SyncSummary{model::SyncState::Unknown, 0}})
        states.push_back({model::syncText(summary), summary.state == model::SyncState::Same});
    m_form.linkStatus()->prepareSyncStates(states);
}

LinkSupervisor::~LinkSupervisor()
{
    m_statusTick->onFired = nullptr;
    m_retry->onFired = nullptr;
}

void LinkSupervisor::start() { m_statusTick->start(); }

void LinkSupervisor::close()
{
    m_closed = true;
    m_statusTick->stop();
    m_retry->stop();
    m_engine.close();
}

bool LinkSupervisor::connectTo(const QString& portName)
{
    m_portName = portName;
    m_form.linkStatus()->setPortName(portName);
    return openPort(false);
}

bool LinkSupervisor::openPort(bool quiet)
{
    std::string error;
    if (!m_engine.open(m_portName.toStdString(), error)) {
        const QString reason = QString::fromStdString(error);
        if (!quiet) {
            m_form.linkStatus()->setLinkStatus(model::LinkState::Closed, reason);
            tellLater(kLinkCaption, QStringLiteral("Port %1 nelze otevřít: %2").arg(m_portName, reason));
        }
        m_retry->start();
        return false;
    }
    m_retry->stop();
    m_engine.startPolling();
    m_waitingSince.reset();
    updateStatus();
    return true;
}

void LinkSupervisor::onRetry()
{
    // A re-plugged adapter comes back by itself; failures stay quiet, the status bar already says
    // what is wrong.
    if (m_closed || m_engine.isOpen()) {
        m_retry->stop();
        return;
    }
    openPort(true);
}

void LinkSupervisor::onLinkState(model::LinkState s, const std::string& reason)
{
    auto* bar = m_form.linkStatus();
    m_counts.clear();
    m_noise.clear();
    switch (s) {
    case model::LinkState::Open:
        bar->setLinkStatus(model::LinkState::Open);
        break;
    case model::LinkState::Closed:
        bar->setLinkStatus(model::LinkState::Closed);
        break;
    case model::LinkState::Lost: {
        const QString why = QString::fromStdString(reason);
        bar->setLinkStatus(model::LinkState::Lost, why + QStringLiteral("; zkouším znovu"));
        bar->clearWaiting();
        bar->refreshPortChoices();
        // Said once: the engine has closed the port and stopped polling, so nothing repeats it.
        // The port is tried again quietly until it comes back.
        if (!m_closed) {
            m_retry->start();
            tellLater(kLinkCaption, QStringLiteral("Spojení s jednotkou bylo ztraceno: %1\n"
                                                   "Po připojení kabelu se spojení obnoví samo, nebo stiskněte „%2“.")
                                        .arg(why, bar->connectCaption()));
        }
        break;
    }
    }
}

void LinkSupervisor::onNotConnected()
{
    tellLater(kLinkCaption, QStringLiteral("Jednotka není připojena: nic nebylo odesláno.\n"
                                           "Zvolte port dole ve stavovém řádku a stiskněte „Připojit“."));
}

void LinkSupervisor::updateStatus()
{
    const auto& st = m_engine.stats();
    const std::uint64_t accepted = st.pollRepliesAccepted + st.configRepliesAccepted + st.diagRepliesAccepted;
    auto* bar = m_form.linkStatus();
    bar->setReplyCounts(static_cast<qint64>(accepted), static_cast<qint64>(st.repliesRefused));
    showNoise(accepted, st.repliesRefused);
    if (accepted != m_lastAccepted) {
        m_lastAccepted = accepted;
        m_pollsAtLastAccepted = st.pollsSent;
        m_waitingSince.reset();
    }
    // Something is outstanding when a configuration or diagnostics reply is awaited, or polls have
    // gone out since the last reply was taken. The link has no time-out, so this is what tells the
    // technician that the unit is silent.
    const bool outstanding = m_engine.isOpen()
        && (m_engine.awaitingReply() || st.pollsSent > m_pollsAtLastAccepted + 1);
    if (!outstanding) {
        m_waitingSince.reset();
        bar->clearWaiting();
        return;
    }
    const std::int64_t now = m_clock.nowMs();
    if (!m_waitingSince)
        m_waitingSince = now;
    const int seconds = static_cast<int>((now - *m_waitingSince) / 1000);
    if (seconds >= 1)
        bar->setWaiting(seconds);
    else
        bar->clearWaiting();
}

void LinkSupervisor::showNoise(std::uint64_t accepted, std::uint64_t refused)
{
    const std::int64_t now = m_clock.nowMs();
    m_counts.push_back({now, accepted, refused});
    while (m_counts.size() > 1 && now - m_counts[1].at >= kNoiseWindowMs)
        m_counts.pop_front();
    if (!m_engine.isOpen())
        return;
    const Counts& from = m_counts.front();
    const auto noise = noiseText(accepted - from.accepted, refused - from.refused);
    const QString text = noise.value_or(QString());
    if (text == m_noise)
        return;
    m_noise = text;
    m_form.linkStatus()->setLinkStatus(model::LinkState::Open, text);
}

void LinkSupervisor::onFrameSent(const link::SentFrame& frame, const model::UnitSync& unit)
{
    std::vector<int> otherEdits;
    if (frame.role == link::FrameRole::Block && frame.operation.purpose == link::Purpose::SaveBehaviour
        && frame.bytes.size() == model::kConfigBlockSize) {
        model::ConfigBytes block{};
        std::copy(frame.bytes.begin(), frame.bytes.end(), block.begin());
        for (const int n : unit.editedRegisters(block))
            if (n != model::reg::LAMST && n != model::reg::TPSST)
                otherEdits.push_back(n);
    }
    // Polls are said nowhere, so the time of day (from the clock, as every time the tool shows) is
    // asked only for what is.
    const auto what = writeNotice(frame, otherEdits);
    if (!what)
        return;
    const model::CivilTime now = m_clock.timeOfDay();
    m_form.linkStatus()->setEventText(QStringLiteral("odesláno do ŘJ: %1").arg(*what),
                                      QTime(now.hour, now.minute, now.second).toString(QStringLiteral("HH:mm:ss")));
}

void LinkSupervisor::onOperationEnded(const link::OperationEnd& end)
{
    // Said in the status bar only: no box, and nothing is tried again.
    if (const auto text = failureText(end))
        m_form.linkStatus()->setEventText(*text);
}

void LinkSupervisor::showCompareRead(int differing) { m_form.linkStatus()->setEventText(compareReadText(differing)); }

void LinkSupervisor::showSync(const model::SyncSummary& summary)
{
    m_form.linkStatus()->setSyncState(model::syncText(summary), summary.state == model::SyncState::Same,
                                      syncTip(summary.state));
}

void LinkSupervisor::tellLater(const QString& caption, const QString& text)
{
    // A message that is already waiting or open is not said again: with nobody at the bench, a
    // cable that comes and goes would otherwise pile box upon box, each in an event loop of its own
    // inside the one before (and each holding its window's memory), all to be clicked away later.
    // The status bar says how the line is now.
    const QString message = caption + QLatin1Char('\n') + text;
    if (m_messages.contains(message))
        return;
    m_messages.insert(message);
    // Never open a modal box inside a link callback or a timer tick: it runs once the current event
    // has been handled.
    QTimer::singleShot(0, this, [this, caption, text, message] {
        if (!m_closed)
            m_form.dialogs().error(caption, text);
        m_messages.remove(message);
    });
}

}  // namespace vorn::app
