#include "link/LinkEngine.h"

#include <algorithm>

namespace vorn::link {

LinkEngine::LinkEngine(Port& port, TimerFactory& timers, LinkEvents events)
    : m_port(port), m_events(std::move(events))
{
    // Precise: a coarse timer may come 5 % early, and an interval a little above 200 ms would then
    // fall under the silence that ends a read.
    m_obeznik = timers.createTimer(kDefaultPollIntervalMs, TimerKind::Periodic, TimerPrecision::Precise);
    m_zpozdeni = timers.createTimer(kSecondStageMs, TimerKind::SingleShot, TimerPrecision::Precise);
    m_silence = timers.createTimer(kSilenceMs, TimerKind::SingleShot, TimerPrecision::Precise);
    // Stopped and started again on every step, so single-shot gives the same pacing.
    m_zpozServis = timers.createTimer(kServiceStepMs, TimerKind::Periodic, TimerPrecision::Precise);
    m_pollGuard = timers.createTimer(kPollReplyGuardMs, TimerKind::SingleShot, TimerPrecision::Precise);

    m_obeznik->onFired = [this] { onPollTick(); };
    m_zpozdeni->onFired = [this] { onSecondStage(); };
    m_silence->onFired = [this] { onSilence(); };
    m_zpozServis->onFired = [this] { onServiceTick(); };
    m_pollGuard->onFired = [this] { onPollGuard(); };

    m_port.onBytes = [this](std::span<const std::uint8_t> bytes) { onBytes(bytes); };
    m_port.onFailure = [this](const std::string& reason) { onPortFailure(reason); };
}

LinkEngine::~LinkEngine()
{
    m_port.onBytes = nullptr;
    m_port.onFailure = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Port state

bool LinkEngine::open(const std::string& portName, std::string& error)
{
    if (m_port.isOpen())
        close();
    if (!m_port.open(portName, error))
        return false;
    m_port.setDtr(true);
    m_replyMode = ReplyMode::Poll;
    m_state = LinkState::Open;
    if (m_events.linkState)
        m_events.linkState(LinkState::Open, {});
    return true;
}

void LinkEngine::close()
{
    stopAllTimers();
    const bool wasOpen = m_port.isOpen();
    if (wasOpen) {
        m_port.setDtr(false);
        m_port.close();
    }
    const bool report = m_state == LinkState::Open;
    m_state = LinkState::Closed;
    if (report && m_events.linkState)
        m_events.linkState(LinkState::Closed, {});
}

void LinkEngine::stopAllTimers()
{
    stopTimer(*m_obeznik, Tick::Poll);
    stopTimer(*m_zpozdeni, Tick::SecondStage);
    stopTimer(*m_zpozServis, Tick::Service);
    stopTimer(*m_pollGuard, Tick::PollGuard);
    m_pollOutstanding = false;
    m_pollReplyGivenUp = false;
    m_silence->stop();
    m_reading = false;
    m_readCount = 0;
    m_inbox.clear();
    m_deferred.clear();
    std::fill(std::begin(m_tickWaiting), std::end(m_tickWaiting), false);
    m_secondStage.reset();
    m_serviceStep = 0;
    m_emulationStarting = false;  // its command went with the other waiting operations
}

void LinkEngine::loseLink(const std::string& reason)
{
    if (m_state != LinkState::Open)
        return;
    // Close at once: a port that has failed keeps failing, and answering a failure with another
    // write only multiplies it.
    stopAllTimers();
    m_port.close();
    m_state = LinkState::Lost;
    if (m_events.linkState)
        m_events.linkState(LinkState::Lost, reason);
}

void LinkEngine::onPortFailure(const std::string& reason) { loseLink(reason); }

bool LinkEngine::writeFrame(std::span<const std::uint8_t> frame)
{
    if (m_state != LinkState::Open)
        return false;
    if (!m_port.write(frame)) {
        loseLink("zápis na port selhal");
        return false;
    }
    ++m_stats.framesWritten;
    m_stats.bytesWritten += frame.size();
    if (m_events.frameWritten)
        m_events.frameWritten(frame);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Timers

void LinkEngine::setPollInterval(int ms) { m_obeznik->setInterval(ms); }
int LinkEngine::pollInterval() const { return m_obeznik->interval(); }
bool LinkEngine::isPolling() const { return m_obeznik->isActive(); }

void LinkEngine::startPolling()
{
    perform([this] { startPollTimer(); });
}

void LinkEngine::startPollTimer()
{
    // An interval of 0 means the poll timer never fires (a QTimer would fire without pause).
    if (m_state == LinkState::Open && m_obeznik->interval() > 0)
        m_obeznik->start();
}

void LinkEngine::startAfterLine(Timer& timer, int ms)
{
    if (timer.isActive())
        return;  // a running timer keeps its interval
    timer.setInterval(ms + lineTimeMs(m_port.bytesQueued()));
    timer.start();
}

void LinkEngine::stopPolling() { stopTimer(*m_obeznik, Tick::Poll); }

void LinkEngine::stopTimer(Timer& timer, Tick tick)
{
    timer.stop();
    // A tick that came during a read but has not run yet is withdrawn with its timer.
    m_tickWaiting[static_cast<int>(tick)] = false;
}

void LinkEngine::deferTick(Tick tick, Action action)
{
    auto& waiting = m_tickWaiting[static_cast<int>(tick)];
    if (waiting)
        return;  // ticks of one timer that pile up behind a read count once
    waiting = true;
    m_deferred.push_back({tick, std::move(action)});
}

void LinkEngine::onPollTick()
{
    if (m_reading) {
        deferTick(Tick::Poll, [this] { onPollTick(); });
        return;
    }
    if (m_secondStage)
        return;  // the poll resumes once the second stage is out
    ++m_stats.pollsSent;
    const auto frame = commandFrame(cmd::Poll);
    if (!writeFrame(frame))
        return;
    m_replyMode = ReplyMode::Poll;
    m_pollOutstanding = true;
    m_pollGuard->start();  // a guard already running keeps its time: a silent unit holds nothing up
}

void LinkEngine::onPollGuard()
{
    if (m_reading) {
        deferTick(Tick::PollGuard, [this] { onPollGuard(); });
        return;
    }
    if (m_pollOutstanding)
        m_pollReplyGivenUp = true;
    m_pollOutstanding = false;
    runDeferred();
}

void LinkEngine::onSecondStage()
{
    if (m_reading) {
        deferTick(Tick::SecondStage, [this] { onSecondStage(); });
        return;
    }
    m_zpozdeni->stop();
    if (m_secondStage) {
        const auto frame = std::move(*m_secondStage);
        m_secondStage.reset();
        if (!writeFrame(frame))
            return;
    }
    if (m_state == LinkState::Open)
        startPollTimer();
    // ReplyMode stays as it is: the next poll or receive event sets it.
    runDeferred();
}

void LinkEngine::onServiceTick()
{
    if (m_reading) {
        deferTick(Tick::Service, [this] { onServiceTick(); });
        return;
    }
    m_zpozServis->stop();
    const auto& f = m_serviceFields[static_cast<std::size_t>(m_serviceStep)];
    const auto frame = serviceWriteFrame(f.code, f.value);
    if (!writeFrame(frame))
        return;
    if (m_serviceStep < 6) {
        startAfterLine(*m_zpozServis, kServiceStepMs);
        ++m_serviceStep;
    } else {
        m_serviceStep = 0;
        startPollTimer();
        // A configuration block held back by the record goes now.
        if (operationWaiting())
            runDeferred();
    }
}

// ---------------------------------------------------------------------------------------------
// Operations

void LinkEngine::perform(Action action, bool request, bool afterServiceRecord)
{
    // Operations keep their order: one that comes while others wait, waits behind them.
    if (m_reading || operationWaiting() || !mayRunNow(request, afterServiceRecord)) {
        m_deferred.push_back({Tick::None, std::move(action), request, afterServiceRecord});
        return;
    }
    action();
}

bool LinkEngine::operationWaiting() const
{
    return std::any_of(m_deferred.begin(), m_deferred.end(),
                       [](const Deferred& d) { return d.tick == Tick::None; });
}

bool LinkEngine::mayRunNow(bool request, bool afterServiceRecord) const
{
    // Nothing may replace a waiting second stage. A request waits for the reply to a poll still on
    // its way, which would otherwise be taken for its own. The configuration block also waits for
    // a running service record: a service frame paced in between the 0xEE command and its block
    // would reach the unit as part of the block.
    return !m_secondStage.has_value() && !(request && m_pollOutstanding)
        && !(afterServiceRecord && serviceRecordRunning());
}

void LinkEngine::runDeferred()
{
    if (m_runningDeferred)
        return;
    m_runningDeferred = true;
    while (!m_reading && !m_deferred.empty()) {
        // Ticks may pass operations that wait for a second stage, a poll reply or a service record:
        // one of them is what ends the wait. Operations never pass each other.
        bool operationsHeld = false;
        auto it = std::find_if(m_deferred.begin(), m_deferred.end(), [&](const Deferred& d) {
            if (d.tick != Tick::None)
                return true;
            if (!operationsHeld && mayRunNow(d.request, d.afterServiceRecord))
                return true;
            operationsHeld = true;
            return false;
        });
        if (it == m_deferred.end())
            break;
        Deferred d = std::move(*it);
        m_deferred.erase(it);
        if (d.tick != Tick::None) {
            auto& waiting = m_tickWaiting[static_cast<int>(d.tick)];
            if (!waiting)
                continue;  // its timer was stopped meanwhile
            waiting = false;
        }
        d.action();
    }
    m_runningDeferred = false;
    // Bytes that came in behind the read make the next receive event.
    if (!m_reading && !m_inbox.empty() && m_state == LinkState::Open)
        beginReceive();
}

void LinkEngine::readConfiguration()
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    performRequest([this] {
        m_replyMode = ReplyMode::Configuration;
        stopTimer(*m_obeznik, Tick::Poll);
        writeFrame(commandFrame(cmd::ReadConfiguration));
    });
}

void LinkEngine::readConfigurationAfterEmulation()
{
    if (m_state != LinkState::Open)
        return;
    performRequest([this] {
        m_replyMode = ReplyMode::Configuration;
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(cmd::ReadConfiguration)))
            startAfterLine(*m_zpozdeni, kSecondStageMs);
    });
}

void LinkEngine::readDiagnostics()
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    performRequest([this] {
        m_replyMode = ReplyMode::Diagnostics;
        stopTimer(*m_obeznik, Tick::Poll);
        writeFrame(commandFrame(cmd::ReadDiagnostics));
    });
}

void LinkEngine::queueRegisterWrite(int registerNumber, std::uint8_t value)
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    const auto frame = registerWriteFrame(model::RegisterCode(registerNumber), value);
    perform([this, frame] {
        stopTimer(*m_obeznik, Tick::Poll);
        m_replyMode = ReplyMode::RegisterWritePending;
        m_secondStage.emplace(frame.begin(), frame.end());
        // A full 50 ms from now, even if the timer was armed by an ending emulation.
        stopTimer(*m_zpozdeni, Tick::SecondStage);
        startAfterLine(*m_zpozdeni, kSecondStageMs);
    });
}

void LinkEngine::sendConfiguration(const model::ConfigBytes& block)
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    perform(
        [this, block] {
            stopTimer(*m_obeznik, Tick::Poll);
            if (!writeFrame(commandFrame(cmd::ConfigurationFollows)))
                return;
            m_replyMode = ReplyMode::BlockPending;
            m_secondStage.emplace(block.begin(), block.end());
            stopTimer(*m_zpozdeni, Tick::SecondStage);
            startAfterLine(*m_zpozdeni, kSecondStageMs);
        },
        /*request=*/false, /*afterServiceRecord=*/true);
}

void LinkEngine::sendCommand(std::uint8_t code)
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    perform([this, code] {
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(code)))
            startPollTimer();
    });
}

void LinkEngine::startEmulation(std::uint8_t command)
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    m_emulationStarting = true;
    performRequest([this, command] {
        stopTimer(*m_obeznik, Tick::Poll);
        if (!writeFrame(commandFrame(command))) {
            m_emulationStarting = false;
            return;
        }
        // A stop that came while the command waited its turn still lets the command go (the
        // technician clicked start first), but nothing is read as an emulation state.
        m_emulationActive = m_emulationStarting;
        m_emulationStarting = false;
        startPollTimer();
    });
}

void LinkEngine::stopEmulation()
{
    m_emulationActive = false;
    m_emulationStarting = false;
}

void LinkEngine::storeToEeprom(std::uint8_t stavj)
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    perform([this, stavj] {
        if (!writeFrame(registerWriteFrame(model::RegisterCode(model::reg::STAVJ), stavj)))
            return;
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(cmd::StoreToEeprom)))
            startPollTimer();
    });
}

void LinkEngine::writeServiceRecord(const std::array<ServiceField, 7>& fields)
{
    if (m_state != LinkState::Open) {
        if (m_events.notConnected)
            m_events.notConnected();
        return;
    }
    perform([this, fields] {
        stopTimer(*m_obeznik, Tick::Poll);
        stopTimer(*m_zpozdeni, Tick::SecondStage);
        m_serviceFields = fields;
        m_serviceStep = 0;
        // A record asked for again while one runs starts over at the next tick.
        startAfterLine(*m_zpozServis, kServiceStepMs);
    });
}

bool LinkEngine::serviceRecordRunning() const { return m_zpozServis->isActive(); }

// ---------------------------------------------------------------------------------------------
// Receiving

void LinkEngine::onBytes(std::span<const std::uint8_t> bytes)
{
    if (m_state != LinkState::Open || bytes.empty())
        return;
    m_inbox.insert(m_inbox.end(), bytes.begin(), bytes.end());
    if (m_reading) {
        takeBytes();
        return;
    }
    if (m_runningDeferred || m_inDispatch)
        return;  // picked up when the current handler has finished
    beginReceive();
}

void LinkEngine::beginReceive()
{
    if (m_inbox.empty())
        return;
    if (m_secondStage) {
        // The tail of an earlier reply, still on the line when the technician asked for a
        // two-stage send. It must not cost the pending write: read it and let it go.
        m_stats.bytesDiscarded += m_inbox.size();
        m_inbox.clear();
        return;
    }
    switch (m_replyMode) {
    case ReplyMode::Poll:
        m_readWanted = kPollReplySize;
        break;
    case ReplyMode::Configuration:
    case ReplyMode::Diagnostics:
        m_readWanted = kBlockReplySize;
        break;
    case ReplyMode::RegisterWritePending:
    case ReplyMode::BlockPending:
        // Second stage already sent: nothing is read now; the bytes wait, ahead of newer ones,
        // for the next receive event.
        m_replyMode = ReplyMode::Poll;
        return;
    }
    m_reading = true;
    m_readMode = m_replyMode;
    m_readCount = 0;
    takeBytes();
}

void LinkEngine::takeBytes()
{
    for (;;) {
        while (m_readCount < m_readWanted && !m_inbox.empty()) {
            m_readBuf[m_readCount++] = m_inbox.front();
            m_inbox.pop_front();
        }
        if (m_readCount < m_readWanted)
            break;
        if (!mayBeBehindPollReply()) {
            finishRead();
            return;
        }
        // Six more bytes in the same burst tell which it is (finishRead).
        m_readWanted = kPollReplySize + kBlockReplySize;
    }
    // Each byte restarts the 200 ms of silence that ends a short reply.
    m_silence->stop();
    m_silence->start();
}

bool LinkEngine::mayBeBehindPollReply() const
{
    // A request stops waiting for the poll's reply after kPollReplyGuardMs, but the unit may still
    // send it, and then the request's reply right behind it, in one burst. A poll reply has the
    // diagnostics lead, so its six bytes and the first 28 of a record can pass for a record. When
    // a request's 34 bytes begin like a poll reply after a poll's reply was given up on, the read
    // goes on: 40 bytes are the poll reply and the request's reply; 34 and then silence are the
    // request's reply alone.
    return m_pollReplyGivenUp && m_readMode != ReplyMode::Poll && m_readWanted == kBlockReplySize
        && m_readBuf[0] == kStx && m_readBuf[kPollReplySize - 1] == kEtx;
}

void LinkEngine::onSilence()
{
    if (m_reading)
        finishRead();
}

void LinkEngine::finishRead()
{
    m_silence->stop();
    m_reading = false;
    if (m_readMode == ReplyMode::Poll) {
        // The poll's reply (or what came in its place) has been read: requests may go.
        m_pollOutstanding = false;
        stopTimer(*m_pollGuard, Tick::PollGuard);
    }
    std::size_t from = 0;
    const std::size_t n = m_readCount;
    m_readCount = 0;
    if (m_readMode != ReplyMode::Poll) {
        // The unit has answered the request: a poll reply given up on came before, or not at all.
        m_pollReplyGivenUp = false;
        if (n == kPollReplySize + kBlockReplySize)
            from = kPollReplySize;  // a reading that late is let go; the rest is the request's reply
    }
    dispatch(m_readMode, std::span<const std::uint8_t>(m_readBuf.data() + from, n - from));
    runDeferred();
}

void LinkEngine::dispatch(ReplyMode mode, std::span<const std::uint8_t> data)
{
    const auto refused = [this] {
        ++m_stats.repliesRefused;
        if (m_events.replyRefused)
            m_events.replyRefused();
    };
    m_inDispatch = true;
    switch (mode) {
    case ReplyMode::Poll: {
        // A poll reply is recognised by its lead and trail byte, and only when all six came:
        // a short read is never completed with bytes of an earlier reply.
        const bool valid = data.size() == kPollReplySize && data[0] == kStx && data[5] == kEtx;
        if (!valid) {
            refused();
            m_replyMode = ReplyMode::Poll;
            break;
        }
        ++m_stats.pollRepliesAccepted;
        if (m_emulationActive) {
            // The emulation read-out may just have asked for the configuration (ReplyMode 1):
            // that must stand, so ReplyMode is left as the handler leaves it.
            const bool goOn = m_events.emulationCode ? m_events.emulationCode(data[4]) : true;
            if (m_state == LinkState::Open) {
                if (goOn)
                    startPollTimer();
                else
                    stopTimer(*m_obeznik, Tick::Poll);
            }
            break;
        }
        m_replyMode = ReplyMode::Poll;
        if (m_events.liveValues)
            m_events.liveValues(data[1], data[2], data[3]);
        break;
    }
    case ReplyMode::Configuration:
    case ReplyMode::Diagnostics: {
        const std::uint8_t lead = mode == ReplyMode::Configuration ? kSoh : kStx;
        const bool valid = data.size() == kBlockReplySize && data[0] == lead && data[33] == kEtx;
        // Valid or not, the poll resumes and the next bytes are a poll reply.
        m_replyMode = ReplyMode::Poll;
        if (m_state == LinkState::Open)
            startPollTimer();
        if (!valid) {
            refused();
            break;
        }
        std::array<std::uint8_t, 34> block{};
        std::copy(data.begin(), data.end(), block.begin());
        if (mode == ReplyMode::Configuration) {
            ++m_stats.configRepliesAccepted;
            if (m_events.configuration)
                m_events.configuration(block);
        } else {
            ++m_stats.diagRepliesAccepted;
            if (m_events.diagnostics)
                m_events.diagnostics(block);
        }
        break;
    }
    case ReplyMode::RegisterWritePending:
    case ReplyMode::BlockPending:
        m_replyMode = ReplyMode::Poll;
        break;
    }
    m_inDispatch = false;
}

}  // namespace vorn::link
