#include "link/LinkEngine.h"

#include <algorithm>
#include <utility>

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
    m_replyDeadline = timers.createTimer(replyDeadlineMs(), TimerKind::SingleShot, TimerPrecision::Precise);

    m_obeznik->onFired = [this] { onPollTick(); };
    m_zpozdeni->onFired = [this] { onSecondStage(); };
    m_silence->onFired = [this] { onSilence(); };
    m_zpozServis->onFired = [this] { onServiceTick(); };
    m_pollGuard->onFired = [this] { onPollGuard(); };
    m_replyDeadline->onFired = [this] { onReplyDeadline(); };

    m_port.onBytes = [this](std::span<const std::uint8_t> bytes) { onBytes(bytes); };
    m_port.onFailure = [this](const std::string& reason) { onPortFailure(reason); };
    m_port.onQueueMoved = [this] { onQueueMoved(); };
}

LinkEngine::~LinkEngine()
{
    m_port.onBytes = nullptr;
    m_port.onFailure = nullptr;
    m_port.onQueueMoved = nullptr;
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
    m_state = model::LinkState::Open;
    if (m_events.linkState)
        m_events.linkState(model::LinkState::Open, {});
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
    const bool report = m_state == model::LinkState::Open;
    m_state = model::LinkState::Closed;
    endAll(Outcome::LineLost);
    if (report && m_events.linkState)
        m_events.linkState(model::LinkState::Closed, {});
}

void LinkEngine::stopAllTimers()
{
    stopTimer(*m_obeznik, Tick::Poll);
    stopTimer(*m_zpozdeni, Tick::SecondStage);
    stopTimer(*m_zpozServis, Tick::Service);
    stopTimer(*m_pollGuard, Tick::PollGuard);
    stopTimer(*m_replyDeadline, Tick::ReplyDeadline);
    m_pollOutstanding = false;
    m_pollGivenUp = false;
    m_awaited.reset();
    m_secondStageOp = 0;
    m_serviceOp = 0;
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
    if (m_state != model::LinkState::Open)
        return;
    // Close at once: a port that has failed keeps failing, and answering a failure with another
    // write only multiplies it.
    stopAllTimers();
    m_port.close();
    m_state = model::LinkState::Lost;
    endAll(Outcome::LineLost);
    if (m_events.linkState)
        m_events.linkState(model::LinkState::Lost, reason);
}

void LinkEngine::onPortFailure(const std::string& reason) { loseLink(reason); }

void LinkEngine::onQueueMoved()
{
    // Bytes the port held back (the thread was busy) have only now begun to leave: the 50 ms
    // before a second stage or the next service field count from when they are on the line, not
    // from when they were written.
    if (m_state != model::LinkState::Open)
        return;
    if (m_secondStage && m_zpozdeni->isActive())
        restartAfterLine(*m_zpozdeni, kSecondStageMs);
    if (m_zpozServis->isActive())
        restartAfterLine(*m_zpozServis, kServiceStepMs);
}

bool LinkEngine::waitForLine(Timer& timer, int ms)
{
    if (m_port.bytesQueued() == 0)
        return false;
    // The timer ran from an estimate: the bytes before it are still queued (held back by the port,
    // or a line slower than its rate). The pause begins once they have gone.
    restartAfterLine(timer, ms);
    return true;
}

bool LinkEngine::writeFrame(std::span<const std::uint8_t> frame, FrameRole role, std::uint64_t op, bool last)
{
    if (m_state != model::LinkState::Open)
        return false;
    if (!m_port.write(frame)) {
        loseLink("zápis na port selhal");
        return false;
    }
    ++m_stats.framesWritten;
    m_stats.bytesWritten += frame.size();
    if (m_events.frameSent) {
        SentFrame sent;
        if (const Operation* o = find(op))
            sent.operation = *o;
        sent.role = role;
        sent.bytes = frame;
        sent.leavesLineAtMs = (m_clock ? m_clock->nowMs() : 0) + lineTimeMs(m_port.bytesQueued());
        sent.last = last;
        m_events.frameSent(sent);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Operations as values

Purpose commandPurpose(std::uint8_t code)
{
    switch (code) {
    case cmd::StoreToEeprom: return Purpose::StoreToEeprom;
    case cmd::LoadFromEeprom: return Purpose::LoadFromEeprom;
    case cmd::FactoryReset: return Purpose::FactoryReset;
    case cmd::ClearErrors: return Purpose::ClearErrors;
    case cmd::EmulationIdle:
    case cmd::EmulationLoad: return Purpose::StartEmulation;
    case cmd::ReadConfiguration: return Purpose::ReadConfiguration;
    case cmd::ReadDiagnostics: return Purpose::ReadDiagnostics;
    default: return Purpose::Command;
    }
}

std::uint64_t LinkEngine::admit(Operation op, OperationDone done)
{
    op.id = ++m_lastId;
    m_ops.push_back({op, std::move(done)});
    return op.id;
}

std::uint64_t LinkEngine::refuseNotOpen(Operation op, OperationDone done, bool say)
{
    if (say && m_events.notConnected)
        m_events.notConnected();
    OperationEnd e;
    e.operation = op;
    e.outcome = Outcome::NotConnected;
    if (done)
        done(e);
    if (m_events.operationEnded)
        m_events.operationEnded(e);
    return 0;
}

const Operation* LinkEngine::find(std::uint64_t id) const
{
    if (id == 0)
        return nullptr;
    const auto it = std::find_if(m_ops.begin(), m_ops.end(), [id](const OpenOperation& o) { return o.op.id == id; });
    return it == m_ops.end() ? nullptr : &it->op;
}

std::optional<Operation> LinkEngine::awaitedRequest() const
{
    if (!m_awaited || !m_awaited->open)
        return std::nullopt;
    if (const Operation* o = find(m_awaited->id))
        return *o;
    return std::nullopt;
}

void LinkEngine::end(std::uint64_t id, Outcome outcome, Refusal refusal, std::span<const std::uint8_t> reply)
{
    const auto it = std::find_if(m_ops.begin(), m_ops.end(), [id](const OpenOperation& o) { return o.op.id == id; });
    if (it == m_ops.end())
        return;
    OpenOperation ended = std::move(*it);
    m_ops.erase(it);
    if (m_awaited && m_awaited->id == id) {
        // The wire may still await the reply; it now answers nobody in particular.
        m_awaited->open = false;
        stopTimer(*m_replyDeadline, Tick::ReplyDeadline);
    }
    if (m_secondStageOp == id)
        m_secondStageOp = 0;
    if (m_serviceOp == id)
        m_serviceOp = 0;
    OperationEnd e;
    e.operation = ended.op;
    e.outcome = outcome;
    e.refusal = refusal;
    e.replyBytes = reply.size();
    std::copy_n(reply.begin(), std::min(reply.size(), e.reply.size()), e.reply.begin());
    if (ended.done)
        ended.done(e);
    if (m_events.operationEnded)
        m_events.operationEnded(e);
}

void LinkEngine::endAll(Outcome outcome)
{
    while (!m_ops.empty())
        end(m_ops.front().op.id, outcome);
}

void LinkEngine::awaitReply(std::uint64_t id)
{
    if (m_awaited && m_awaited->open && m_awaited->id != id)
        end(m_awaited->id, Outcome::Superseded);
    const Operation* op = find(id);
    // The look-ahead for a poll reply given up on belongs to this request alone.
    m_awaited = Awaited{id, op ? op->purpose : Purpose::ReadConfiguration, std::exchange(m_pollGivenUp, false)};
    stopTimer(*m_replyDeadline, Tick::ReplyDeadline);
    startAfterLine(*m_replyDeadline, replyDeadlineMs());
}

void LinkEngine::supersedeAwaited()
{
    if (m_awaited && m_awaited->open)
        end(m_awaited->id, Outcome::Superseded);
    m_awaited.reset();
}

void LinkEngine::onReplyDeadline()
{
    // A reply being read decides for itself (its end withdraws this tick).
    if (m_reading) {
        deferTick(Tick::ReplyDeadline, [this] { onReplyDeadline(); });
        return;
    }
    if (m_awaited && m_awaited->open)
        end(m_awaited->id, Outcome::Silent);
    runDeferred();
}

// ---------------------------------------------------------------------------------------------
// Timers

void LinkEngine::setPollInterval(int ms)
{
    m_obeznik->setInterval(ms);
    // A running timer set to 0 would fire without pause (a QTimer does): no poll at all instead.
    if (ms <= 0)
        stopTimer(*m_obeznik, Tick::Poll);
}
int LinkEngine::pollInterval() const { return m_obeznik->interval(); }
bool LinkEngine::isPolling() const { return m_obeznik->isActive(); }

void LinkEngine::startPolling()
{
    perform([this] { startPollTimer(); });
}

void LinkEngine::startPollTimer()
{
    // An interval of 0 means the poll timer never fires (a QTimer would fire without pause).
    if (m_state == model::LinkState::Open && m_obeznik->interval() > 0)
        m_obeznik->start();
}

void LinkEngine::startAfterLine(Timer& timer, int ms)
{
    if (timer.isActive())
        return;  // a running timer keeps its interval
    timer.setInterval(ms + lineTimeMs(m_port.bytesQueued()));
    timer.start();
}

void LinkEngine::restartAfterLine(Timer& timer, int ms)
{
    timer.stop();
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
    if (!writeFrame(frame, FrameRole::Poll, 0))
        return;
    m_replyMode = ReplyMode::Poll;
    m_pollOutstanding = true;
    m_pollGivenUp = false;
    m_pollGuard->start();  // a guard already running keeps its time: a silent unit holds nothing up
}

void LinkEngine::onPollGuard()
{
    if (m_reading) {
        deferTick(Tick::PollGuard, [this] { onPollGuard(); });
        return;
    }
    // The poll's reply is given up on; it may still come, alone or right before the reply of the
    // next request. That request takes the look-ahead with it; the poll's own reply, or the next
    // poll, ends it.
    if (m_pollOutstanding)
        m_pollGivenUp = true;
    m_pollOutstanding = false;
    runDeferred();
}

void LinkEngine::onSecondStage()
{
    if (m_reading) {
        deferTick(Tick::SecondStage, [this] { onSecondStage(); });
        return;
    }
    if (m_secondStage && waitForLine(*m_zpozdeni, kSecondStageMs))
        return;
    m_zpozdeni->stop();
    if (m_secondStage) {
        SecondStage stage = std::move(*m_secondStage);
        m_secondStage.reset();
        const std::uint64_t op = std::exchange(m_secondStageOp, 0);
        if (stage.block) {
            const model::ConfigBytes block = stage.block();
            stage.frame.assign(block.begin(), block.end());
        }
        if (!writeFrame(stage.frame, stage.role, op))
            return;
        end(op, Outcome::Sent);
    }
    if (m_state == model::LinkState::Open)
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
    if (waitForLine(*m_zpozServis, kServiceStepMs))
        return;
    m_zpozServis->stop();
    const auto& f = m_serviceFields[static_cast<std::size_t>(m_serviceStep)];
    const auto frame = serviceWriteFrame(f.code, f.value);
    if (!writeFrame(frame, FrameRole::ServiceField, m_serviceOp, m_serviceStep == 6))
        return;
    if (m_serviceStep < 6) {
        startAfterLine(*m_zpozServis, kServiceStepMs);
        ++m_serviceStep;
    } else {
        m_serviceStep = 0;
        end(m_serviceOp, Outcome::Sent);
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
    if (!m_reading && !m_inbox.empty() && m_state == model::LinkState::Open)
        beginReceive();
}

std::uint64_t LinkEngine::readConfiguration(Purpose purpose, OperationDone done)
{
    Operation op;
    op.purpose = purpose == Purpose::CompareRead ? Purpose::CompareRead : Purpose::ReadConfiguration;
    op.code = cmd::ReadConfiguration;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    performRequest([this, id] {
        m_replyMode = ReplyMode::Configuration;
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(cmd::ReadConfiguration), FrameRole::Command, id))
            awaitReply(id);
    });
    return id;
}

std::uint64_t LinkEngine::readConfigurationAfterEmulation(OperationDone done)
{
    Operation op;
    op.purpose = Purpose::ReadBack;
    op.code = cmd::ReadConfiguration;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done), /*say=*/false);
    const std::uint64_t id = admit(op, std::move(done));
    performRequest([this, id] {
        m_replyMode = ReplyMode::Configuration;
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(cmd::ReadConfiguration), FrameRole::Command, id)) {
            awaitReply(id);
            startAfterLine(*m_zpozdeni, kSecondStageMs);
        }
    });
    return id;
}

std::uint64_t LinkEngine::readDiagnostics(OperationDone done)
{
    Operation op;
    op.purpose = Purpose::ReadDiagnostics;
    op.code = cmd::ReadDiagnostics;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    performRequest([this, id] {
        m_replyMode = ReplyMode::Diagnostics;
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(cmd::ReadDiagnostics), FrameRole::Command, id))
            awaitReply(id);
    });
    return id;
}

std::uint64_t LinkEngine::queueRegisterWrite(int registerNumber, std::uint8_t value, OperationDone done)
{
    Operation op;
    op.purpose = Purpose::WriteRegister;
    op.registerNumber = registerNumber;
    op.value = value;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    const auto frame = registerWriteFrame(model::RegisterCode(registerNumber), value);
    perform([this, frame, id] {
        stopTimer(*m_obeznik, Tick::Poll);
        supersedeAwaited();
        m_replyMode = ReplyMode::RegisterWritePending;
        m_secondStage.emplace(SecondStage{{frame.begin(), frame.end()}, {}, FrameRole::RegisterWrite});
        m_secondStageOp = id;
        // A full 50 ms from now, even if the timer was armed by an ending emulation.
        stopTimer(*m_zpozdeni, Tick::SecondStage);
        startAfterLine(*m_zpozdeni, kSecondStageMs);
    });
    return id;
}

std::uint64_t LinkEngine::sendConfiguration(const model::ConfigBytes& block, OperationDone done)
{
    return sendConfiguration([block] { return block; }, std::move(done));
}

std::uint64_t LinkEngine::sendConfiguration(std::function<model::ConfigBytes()> blockWhenSent, OperationDone done,
                                            Purpose purpose)
{
    Operation op;
    op.purpose = purpose == Purpose::SaveBehaviour ? Purpose::SaveBehaviour : Purpose::SendBlock;
    op.code = cmd::ConfigurationFollows;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    perform(
        [this, blockWhenSent = std::move(blockWhenSent), id] {
            stopTimer(*m_obeznik, Tick::Poll);
            if (!writeFrame(commandFrame(cmd::ConfigurationFollows), FrameRole::Command, id, /*last=*/false))
                return;
            supersedeAwaited();
            m_replyMode = ReplyMode::BlockPending;
            m_secondStage.emplace(SecondStage{{}, blockWhenSent, FrameRole::Block});
            m_secondStageOp = id;
            stopTimer(*m_zpozdeni, Tick::SecondStage);
            startAfterLine(*m_zpozdeni, kSecondStageMs);
        },
        /*request=*/false, /*afterServiceRecord=*/true);
    return id;
}

std::uint64_t LinkEngine::sendCommand(std::uint8_t code, OperationDone done)
{
    Operation op;
    op.purpose = commandPurpose(code);
    if (expectsReply(op.purpose))
        op.purpose = Purpose::Command;  // sent as a bare command: no reply is awaited
    op.code = code;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    perform([this, code, id] {
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(code), FrameRole::Command, id)) {
            end(id, Outcome::Sent);
            startPollTimer();
        }
    });
    return id;
}

std::uint64_t LinkEngine::startEmulation(std::uint8_t command, OperationDone done)
{
    Operation op;
    op.purpose = Purpose::StartEmulation;
    op.code = command;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    m_emulationStarting = true;
    performRequest([this, command, id] {
        stopTimer(*m_obeznik, Tick::Poll);
        if (!writeFrame(commandFrame(command), FrameRole::Command, id)) {
            m_emulationStarting = false;
            return;
        }
        // A stop that came while the command waited its turn still lets the command go (the
        // technician clicked start first), but nothing is read as an emulation state.
        m_emulationActive = m_emulationStarting;
        m_emulationStarting = false;
        end(id, Outcome::Sent);
        startPollTimer();
    });
    return id;
}

void LinkEngine::stopEmulation()
{
    m_emulationActive = false;
    m_emulationStarting = false;
}

std::uint64_t LinkEngine::storeToEeprom(std::uint8_t stavj, OperationDone done)
{
    Operation op;
    op.purpose = Purpose::StoreToEeprom;
    op.code = cmd::StoreToEeprom;
    op.registerNumber = model::reg::STAVJ;
    op.value = stavj;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    perform([this, stavj, id] {
        if (!writeFrame(registerWriteFrame(model::RegisterCode(model::reg::STAVJ), stavj), FrameRole::RegisterWrite,
                        id, /*last=*/false))
            return;
        stopTimer(*m_obeznik, Tick::Poll);
        if (writeFrame(commandFrame(cmd::StoreToEeprom), FrameRole::Command, id)) {
            end(id, Outcome::Sent);
            startPollTimer();
        }
    });
    return id;
}

std::uint64_t LinkEngine::writeServiceRecord(const std::array<ServiceField, 7>& fields, OperationDone done)
{
    Operation op;
    op.purpose = Purpose::ServiceRecord;
    op.code = cmd::ServiceWrite;
    if (m_state != model::LinkState::Open)
        return refuseNotOpen(op, std::move(done));
    const std::uint64_t id = admit(op, std::move(done));
    perform([this, fields, id] {
        stopTimer(*m_obeznik, Tick::Poll);
        stopTimer(*m_zpozdeni, Tick::SecondStage);
        // A record asked for again while one runs starts over at the next tick.
        if (m_serviceOp != 0 && m_serviceOp != id)
            end(m_serviceOp, Outcome::Superseded);
        m_serviceOp = id;
        m_serviceFields = fields;
        m_serviceStep = 0;
        startAfterLine(*m_zpozServis, kServiceStepMs);
    });
    return id;
}

bool LinkEngine::serviceRecordRunning() const { return m_zpozServis->isActive(); }

// ---------------------------------------------------------------------------------------------
// Receiving

void LinkEngine::onBytes(std::span<const std::uint8_t> bytes)
{
    if (m_state != model::LinkState::Open || bytes.empty())
        return;
    // The 200 ms of silence that end a short reply passed before these bytes came, even though
    // the thread was too busy for the silence timer to fire first: the read ends where the line
    // went quiet, as it would have on time, and these bytes begin the next one.
    if (m_reading && m_clock && m_clock->nowMs() - m_lastByteAtMs >= kSilenceMs)
        finishRead();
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
    if (m_clock)
        m_lastByteAtMs = m_clock->nowMs();
}

bool LinkEngine::mayBeBehindPollReply() const
{
    // A request stops waiting for the poll's reply after kPollReplyGuardMs, but the unit may still
    // send it, and then the request's reply right behind it, in one burst. A poll reply has the
    // diagnostics lead, so its six bytes and the first 28 of a record can pass for a record. When
    // a request's 34 bytes begin like a poll reply after a poll's reply was given up on, the read
    // goes on: 40 bytes are the poll reply and the request's reply; 34 and then silence are the
    // request's reply alone.
    return m_awaited && m_awaited->lookAhead && m_readMode != ReplyMode::Poll && m_readWanted == kBlockReplySize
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
        m_pollGivenUp = false;
        stopTimer(*m_pollGuard, Tick::PollGuard);
    }
    std::size_t from = 0;
    const std::size_t n = m_readCount;
    m_readCount = 0;
    if (m_readMode != ReplyMode::Poll) {
        // The unit has answered the request: a poll reply given up on came before, or not at all.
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
            if (m_state == model::LinkState::Open) {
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
        Refusal refusal = Refusal::None;
        if (data.size() != kBlockReplySize)
            refusal = Refusal::WrongLength;
        else if (data[0] != lead)
            refusal = Refusal::WrongLead;
        else if (data[33] != kEtx)
            refusal = Refusal::WrongTrail;
        // Valid or not, the poll resumes and the next bytes are a poll reply.
        m_replyMode = ReplyMode::Poll;
        if (m_state == model::LinkState::Open)
            startPollTimer();
        // The request this reply answers; none when it has ended as silent meanwhile.
        const std::optional<Awaited> awaited = std::exchange(m_awaited, std::nullopt);
        const Operation* op = awaited && awaited->open ? find(awaited->id) : nullptr;
        const Purpose purpose = awaited ? awaited->purpose
            : mode == ReplyMode::Configuration ? Purpose::ReadConfiguration
                                               : Purpose::ReadDiagnostics;
        if (refusal != Refusal::None) {
            refused();
            if (op)
                end(op->id, Outcome::Refused, refusal, data);
            break;
        }
        std::array<std::uint8_t, 34> block{};
        std::copy(data.begin(), data.end(), block.begin());
        if (mode == ReplyMode::Configuration)
            ++m_stats.configRepliesAccepted;
        else
            ++m_stats.diagRepliesAccepted;
        if (op)
            end(op->id, Outcome::Answered, Refusal::None, data);
        if (mode == ReplyMode::Configuration) {
            // A read for comparing goes to its asker alone.
            if (purpose != Purpose::CompareRead && m_events.configuration)
                m_events.configuration(block);
        } else {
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
