#include "sim/SimUnit.h"

#include "sim/Factory.h"
#include "sim/UnitWire.h"

#include <algorithm>

namespace vorn::sim {

namespace r = model::reg;

SimUnit::SimUnit(std::uint64_t seed)
    : m_rng(seed), m_ram(factoryConfig()), m_eeprom(m_ram), m_diag(DiagRecord::factory()), m_engine(seed),
      m_emulation(seed)
{
    m_engine.powerOn(m_ram);
}

void SimUnit::advanceTo(Micros now)
{
    if (now <= m_now)
        return;
    m_now = now;
    while (m_physicsTime + EngineModel::kStep <= m_now) {
        m_physicsTime += EngineModel::kStep;
        m_engine.step(m_ram, m_diag);
        if (auto result = m_emulation.step(EngineModel::kStep, m_engine.reading().lambda))
            applyEmulationResult(*result);
    }
}

void SimUnit::receive(std::span<const std::uint8_t> bytes, Micros at)
{
    if (m_lineDown)
        return;
    advanceTo(at);
    m_requests.clear();
    m_scanner.feed(bytes, at, m_requests);
    for (const auto& req : m_requests) {
        handle(req, at);
        if (m_lineDown)
            break;
    }
}

void SimUnit::handle(const Request& req, Micros at)
{
    switch (req.kind) {
    case Request::Kind::Command:
        handleCommand(req.code, at);
        break;
    case Request::Kind::RegisterWrite:
        m_ram[static_cast<std::size_t>(req.code - wire::kFirstRegisterCode + 1)] = req.value;
        ++m_counters.registerWrites;
        break;
    case Request::Kind::ServiceWrite:
        writeService(req.code, req.value);
        break;
    case Request::Kind::Block:
        // The scanner only hands on blocks framed by 0x01 and 0x03.
        std::copy(req.block.begin(), req.block.end(), m_ram.begin());
        ++m_counters.blocksAccepted;
        break;
    }
}

void SimUnit::handleCommand(std::uint8_t code, Micros at)
{
    switch (code) {
    case wire::kPoll: {
        const auto& live = m_engine.reading();
        // Bit 7 of the state byte tells whether the controller reads the mixture as rich.
        const auto state = static_cast<std::uint8_t>(m_emulation.code() | (live.rich ? 0x80 : 0x00));
        ++m_counters.pollReplies;
        send(ReplyKind::Poll, {wire::kStx, live.tps, live.lambda, live.position, state, wire::kEtx}, at);
        break;
    }
    case wire::kReadConfig:
        ++m_counters.configReplies;
        send(ReplyKind::Configuration, {m_ram.begin(), m_ram.end()}, at);
        break;
    case wire::kReadDiagnostics: {
        ++m_counters.diagReplies;
        const auto block = m_diag.encode();
        send(ReplyKind::Diagnostics, {block.begin(), block.end()}, at);
        break;
    }
    case wire::kBlockFollows:
        break;  // the scanner now waits for the block
    case wire::kStoreToEeprom:
        m_eeprom = m_ram;
        break;
    case wire::kLoadFromEeprom:
        m_ram = m_eeprom;
        break;
    case wire::kFactoryReset:
        m_ram = factoryConfig();
        m_eeprom = m_ram;
        break;
    case wire::kClearErrors:
        m_diag.errors.fill(0);
        break;
    case wire::kEmulationIdle:
        m_emulation.start(false);
        break;
    case wire::kEmulationLoad:
        m_emulation.start(true);
        break;
    default:
        break;
    }
}

void SimUnit::writeService(std::uint8_t code, std::uint8_t value)
{
    const auto setMileageByte = [this, value](int shift) {
        const std::uint32_t mask = 0xFFu << shift;
        m_diag.mileage = (m_diag.mileage & ~mask) | (static_cast<std::uint32_t>(value) << shift);
    };
    switch (code) {
    case wire::kServiceMileageLow:
        setMileageByte(0);
        break;
    case wire::kServiceMileageMid:
        setMileageByte(8);
        break;
    case wire::kServiceMileageHigh:
        setMileageByte(16);
        break;
    case wire::kServiceDay:
        m_diag.serviceDay = value;
        break;
    case wire::kServiceMonth:
        m_diag.serviceMonth = value;
        break;
    case wire::kServiceYear:
        m_diag.serviceYear = value;
        break;
    case wire::kServiceNumber:
        // The tool writes its fixed workshop mark here, which is no service number: the unit counts
        // the service records it was given and reports the count as the number of the last one.
        static_cast<void>(value);
        m_diag.serviceNumber = static_cast<std::uint8_t>(m_diag.serviceNumber + 1);
        break;
    default:
        break;
    }
}

void SimUnit::applyEmulationResult(const Emulation::Result& result)
{
    // A finished emulation leaves its verdict in LAMST (emulation type, bits 2 and 1) and what it
    // measured in the emulation limits, so that reading the configuration back shows it.
    std::int32_t lamst = m_ram[r::LAMST];
    lamst = model::ClearBit(lamst, model::bits::LamstTypeLow);
    lamst = model::ClearBit(lamst, model::bits::LamstTypeHigh);
    switch (result.finalCode) {
    case Emulation::kIdleDone:  // "stała": limits 1 and 2
        lamst = model::SetBit(lamst, model::bits::LamstTypeLow);
        m_ram[r::Prom29] = result.lambdaMin;
        m_ram[r::Prom30] = result.lambdaMax;
        break;
    case Emulation::kLoadDone:  // "zmienna": all four limits
        lamst = model::SetBit(lamst, model::bits::LamstTypeLow);
        lamst = model::SetBit(lamst, model::bits::LamstTypeHigh);
        m_ram[r::Prom31] = result.lambdaMin;
        m_ram[r::Prom32] = result.lambdaMax;
        break;
    default:  // failed: the emulation is cut off ("odcienta")
        break;
    }
    m_ram[r::LAMST] = static_cast<std::uint8_t>(lamst);
}

void SimUnit::setFault(const FaultSettings& settings)
{
    m_fault = settings;
    if (m_fault.every < 1)
        m_fault.every = 1;
    if (m_fault.after < 0)
        m_fault.after = 0;
    m_repliesSinceFault = 0;
}

Fault SimUnit::faultForNextReply()
{
    const std::uint64_t index = m_repliesSinceFault++;
    if (m_fault.fault == Fault::None)
        return Fault::None;
    const auto after = static_cast<std::uint64_t>(m_fault.after);
    if (index < after)
        return Fault::None;
    return (index - after) % static_cast<std::uint64_t>(m_fault.every) == 0 ? m_fault.fault : Fault::None;
}

Micros SimUnit::byteDoneAfter(std::size_t index) const
{
    if (m_baud == 0)
        return 0;
    // Ten bit times per byte: start bit, eight data bits, stop bit.
    return static_cast<Micros>(index + 1) * 10 * kSecond / m_baud;
}

void SimUnit::send(ReplyKind kind, std::vector<std::uint8_t> reply, Micros at)
{
    const Fault fault = faultForNextReply();
    m_counters.faults[static_cast<std::size_t>(fault)] += fault == Fault::None ? 0 : 1;
    Micros start = std::max(at + m_turnaround, m_lineFreeAt);
    std::size_t pauseFrom = reply.size();
    switch (fault) {
    case Fault::None:
        break;
    case Fault::NoReply:
        return;
    case Fault::ShortReply:
        reply.resize(reply.size() > 2 ? reply.size() - 2 : 1);
        break;
    case Fault::WrongLead:
        reply.front() ^= 0x03;  // 0x02 <-> 0x01: each lead passes for the other kind of reply
        break;
    case Fault::WrongTrail:
        reply.back() = 0x00;
        break;
    case Fault::LateReply:
        start += m_fault.lateDelay;
        break;
    case Fault::PauseInReply:
        pauseFrom = reply.size() / 2;
        break;
    case Fault::Garbage: {
        const auto n = static_cast<std::size_t>(m_rng.uniform(1, static_cast<std::int64_t>(2 * reply.size())));
        reply.resize(n);
        for (auto& b : reply)
            b = m_rng.byte();
        break;
    }
    case Fault::HangUp:
        m_lineDown = true;
        m_output.clear();
        m_pendingSent.clear();
        return;
    }
    for (std::size_t i = 0; i < reply.size(); ++i) {
        const Micros pause = i >= pauseFrom ? m_fault.pause : 0;
        m_output.push_back({start + byteDoneAfter(i) + pause, reply[i], i == pauseFrom ? pause : 0});
    }
    m_lineFreeAt = m_output.back().at;
    ++m_counters.repliesSent;
    if (m_keepSent)
        m_pendingSent.push_back({m_lineFreeAt, {kind, fault, std::move(reply)}});
}

void SimUnit::replug()
{
    m_lineDown = false;
    m_output.clear();
    m_pendingSent.clear();
    m_lineFreeAt = 0;
    m_scanner.dropPartial();
    if (m_fault.fault == Fault::HangUp)
        setFault({.fault = Fault::None, .lateDelay = m_fault.lateDelay, .pause = m_fault.pause});
}

void SimUnit::keepSentReplies(bool on)
{
    m_keepSent = on;
    if (!on) {
        m_pendingSent.clear();
        m_sent.clear();
    }
}

std::vector<SentReply> SimUnit::takeSentReplies()
{
    std::vector<SentReply> out;
    out.swap(m_sent);
    return out;
}

std::optional<Micros> SimUnit::nextOutputAt() const
{
    if (m_output.empty())
        return std::nullopt;
    return m_output.front().at;
}

void SimUnit::delayQueued(Micros by)
{
    for (auto& b : m_output)
        b.at += by;
    for (auto& p : m_pendingSent)
        p.lastByteAt += by;
    m_lineFreeAt += by;
}

std::vector<OutByte> SimUnit::takeTimedOutput(Micros upTo)
{
    std::vector<OutByte> out;
    while (!m_output.empty()) {
        const OutByte& next = m_output.front();
        if (next.quietBefore > 0 && m_lastTakenAt + next.quietBefore > next.at - byteDoneAfter(0)) {
            // The bytes before the pause went out late (or are going out in this very take): the
            // rest of the line waits, so that the pause is on the line as long as it was meant.
            delayQueued(m_lastTakenAt + next.quietBefore + byteDoneAfter(0) - next.at);
            m_output.front().quietBefore = 0;
        }
        if (m_output.front().at > upTo)
            break;
        out.push_back(m_output.front());
        m_output.pop_front();
        m_lastTakenAt = upTo;
    }
    m_counters.bytesSent += out.size();
    // Each byte taken belongs to the oldest reply not yet all taken out.
    std::size_t n = out.size();
    for (auto& p : m_pendingSent) {
        if (n == 0)
            break;
        auto& r = p.reply;
        const std::size_t take = std::min(n, r.bytes.size() - p.taken);
        if (take == 0)
            continue;
        if (p.taken == 0)
            r.firstOutAt = r.lastOutAt = upTo;
        r.longestQuiet = std::max(r.longestQuiet, upTo - r.lastOutAt);
        r.lastOutAt = upTo;
        p.taken += take;
        n -= take;
    }
    // Replies go out in order and each ends at its last byte, so the finished ones lead the queue.
    while (!m_pendingSent.empty() && m_pendingSent.front().taken == m_pendingSent.front().reply.bytes.size()) {
        m_sent.push_back(std::move(m_pendingSent.front().reply));
        m_pendingSent.pop_front();
    }
    return out;
}

std::vector<std::uint8_t> SimUnit::takeOutput(Micros upTo)
{
    std::vector<std::uint8_t> out;
    for (const auto& b : takeTimedOutput(upTo))
        out.push_back(b.value);
    return out;
}

UnitCounters SimUnit::counters() const
{
    UnitCounters c = m_counters;
    const auto& s = m_scanner.counters();
    c.bytesReceived = s.bytesReceived;
    c.bytesSkipped = s.bytesSkipped;
    c.framesUnderstood = s.framesUnderstood;
    c.framesIgnored = s.framesIgnored;
    c.framesTimedOut = s.framesTimedOut;
    c.blocksRefused = s.blocksRefused;
    return c;
}

}  // namespace vorn::sim
