#pragma once
// The simulated control unit as a plain state machine: bytes come in with the time they arrived,
// replies go out as bytes with the time each one is due on the tool's side. It never reads a clock
// and never blocks; whoever drives it (a test on a manual clock, the pseudo-terminal server) passes
// the time in and takes the bytes out when they are due.
//
// What it answers, and nothing else:
//   02 0F 03                 poll: 02, TPS, lambda, position, emulation state, 03
//   02 FF 03                 the configuration from RAM: 01, registers 1..32, 03
//   02 EE 03, then 34 bytes  RAM := the block, when it is framed by 01 and 03
//   02 B4 nn vv 03           register nn - 0x2F := vv in RAM (nn 0x30..0x4F)
//   02 04 03 / 02 60 03      RAM to EEPROM / EEPROM to RAM
//   02 50 03                 factory settings into RAM and EEPROM
//   02 80 03                 the diagnostics record: 02, 32 bytes, 03
//   02 90 03                 the eight error counters := 0
//   02 14 nn vv 03           service record field nn (0x59..0x5F)
//   02 70 03 / 02 71 03      start the lambda emulation, idle / raised load
// Replies are paced as a 9600 8N1 line would send them: each byte is due 10 bit times (about
// 1.04 ms) after the one before, and a reply waits until the line is free of the previous one.

#include "model/ConfigBlock.h"
#include "sim/DiagRecord.h"
#include "sim/Emulation.h"
#include "sim/EngineModel.h"
#include "sim/Faults.h"
#include "sim/FrameScanner.h"
#include "sim/SimTypes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace vorn::sim {

struct OutByte {
    Micros at;           // when the byte is complete on the tool's side
    std::uint8_t value;
    // A pause the reply keeps before this byte (pause-in-reply), counted from the byte before it
    // as it went out: a driver that wakes late must not put both halves on the line in one go.
    Micros quietBefore = 0;
};

enum class ReplyKind : std::uint8_t { Poll, Configuration, Diagnostics };

// A reply whose last byte has gone out: what it answered, the fault that spoilt it (None: it went
// out whole), the bytes as they went on the line, and when they were taken out for the line (the
// driver takes them out as it writes them): the first and the last, and the longest quiet between
// two of them, so that what the line carried can be told apart from what was meant.
struct SentReply {
    ReplyKind kind = ReplyKind::Poll;
    Fault fault = Fault::None;
    std::vector<std::uint8_t> bytes;
    Micros firstOutAt = 0;
    Micros lastOutAt = 0;
    Micros longestQuiet = 0;
};

struct UnitCounters {
    // Receiving.
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSkipped = 0;
    std::uint64_t framesUnderstood = 0;
    std::uint64_t framesIgnored = 0;
    std::uint64_t framesTimedOut = 0;
    std::uint64_t blocksAccepted = 0;
    std::uint64_t blocksRefused = 0;
    std::uint64_t registerWrites = 0;
    // Sending.
    std::uint64_t pollReplies = 0;
    std::uint64_t configReplies = 0;
    std::uint64_t diagReplies = 0;
    std::uint64_t repliesSent = 0;  // replies put on the line, spoilt ones included
    std::uint64_t bytesSent = 0;    // bytes taken out by the driver
    // How often each fault was applied, by Fault.
    std::array<std::uint64_t, kFaultCount> faults{};
};

class SimUnit {
public:
    static constexpr int kDefaultBaud = 9600;
    static constexpr Micros kDefaultTurnaround = 500;  // the unit's own reaction before it sends

    explicit SimUnit(std::uint64_t seed = 1);

    // Time moves on to `now` (never back): the engine runs, the emulation walks on.
    void advanceTo(Micros now);
    // Bytes that arrived at `at`. Requests they complete are answered at once, that is, their
    // replies are queued with the times they will be due.
    void receive(std::span<const std::uint8_t> bytes, Micros at);

    // When the next queued byte is due, if any.
    [[nodiscard]] std::optional<Micros> nextOutputAt() const;
    // Removes and returns the bytes due at or before `upTo`, in order; the caller puts them on the
    // line at `upTo`. A pause inside a reply is never lost to a late caller: the bytes after it
    // stay queued, and fall due the pause after the bytes before it were taken out.
    std::vector<std::uint8_t> takeOutput(Micros upTo);
    std::vector<OutByte> takeTimedOutput(Micros upTo);

    // The line went away (fault hang-up). From then on nothing is read or sent, until replug().
    [[nodiscard]] bool lineDown() const { return m_lineDown; }
    // A fresh line takes the place of the old one (an adapter pulled and plugged in again): the
    // unit reads and answers again. Whatever was still to go out on the old line, and a half frame
    // that came in on it, are gone. A hang-up that has not happened yet does not carry over; any
    // other fault stays set. RAM, EEPROM, the engine and the counters are the unit's own and stay.
    void replug();

    // The record of sent replies, for whoever checks what the tool made of them (off by default,
    // so that nothing piles up when nobody takes it). A reply is recorded once its last byte has
    // been taken out; one dropped with its line is not.
    void keepSentReplies(bool on);
    std::vector<SentReply> takeSentReplies();

    // Pacing: bytes per second are baud / 10 (8N1); 0 sends every reply at once.
    void setBaud(int baud) { m_baud = baud < 0 ? 0 : baud; }
    [[nodiscard]] int baud() const { return m_baud; }
    void setTurnaround(Micros t) { m_turnaround = t < 0 ? 0 : t; }

    // Switches a fault on or off; counting `after` and `every` starts anew.
    void setFault(const FaultSettings& settings);
    [[nodiscard]] const FaultSettings& fault() const { return m_fault; }

    void forceEmulationFinal(std::optional<std::uint8_t> code) { m_emulation.forceFinal(code); }

    [[nodiscard]] Micros now() const { return m_now; }
    [[nodiscard]] const model::ConfigBytes& ram() const { return m_ram; }
    [[nodiscard]] const model::ConfigBytes& eeprom() const { return m_eeprom; }
    [[nodiscard]] const DiagRecord& diag() const { return m_diag; }
    [[nodiscard]] const LiveReading& live() const { return m_engine.reading(); }
    // The engine behind the readings: where the throttle is held, the steady loop, the probe.
    [[nodiscard]] EngineModel& engine() { return m_engine; }
    [[nodiscard]] std::uint8_t emulationCode() const { return m_emulation.code(); }
    [[nodiscard]] bool emulationRunning() const { return m_emulation.running(); }
    [[nodiscard]] UnitCounters counters() const;

    // The time byte `index` (0-based) of a reply is complete, counted from the moment the line
    // began to send it.
    [[nodiscard]] Micros byteDoneAfter(std::size_t index) const;

private:
    void handle(const Request& r, Micros at);
    void handleCommand(std::uint8_t code, Micros at);
    void writeService(std::uint8_t code, std::uint8_t value);
    void applyEmulationResult(const Emulation::Result& result);
    void send(ReplyKind kind, std::vector<std::uint8_t> reply, Micros at);
    [[nodiscard]] Fault faultForNextReply();

    Micros m_now = 0;
    Micros m_physicsTime = 0;
    Rng m_rng;
    model::ConfigBytes m_ram{};
    model::ConfigBytes m_eeprom{};
    DiagRecord m_diag;
    EngineModel m_engine;
    Emulation m_emulation;
    FrameScanner m_scanner;
    std::vector<Request> m_requests;  // reused between calls

    int m_baud = kDefaultBaud;
    Micros m_turnaround = kDefaultTurnaround;
    std::deque<OutByte> m_output;
    Micros m_lineFreeAt = 0;
    Micros m_lastTakenAt = 0;  // when the last byte was taken out for the line
    bool m_lineDown = false;

    struct PendingReply {
        Micros lastByteAt;
        SentReply reply;
        std::size_t taken = 0;  // bytes of it taken out so far
    };
    // Moves every queued byte, and the replies they belong to, `by` later.
    void delayQueued(Micros by);
    bool m_keepSent = false;
    std::deque<PendingReply> m_pendingSent;  // on the line, last byte not yet taken out
    std::vector<SentReply> m_sent;           // last byte taken out, not yet taken by the caller

    FaultSettings m_fault;
    std::uint64_t m_repliesSinceFault = 0;
    UnitCounters m_counters;
};

}  // namespace vorn::sim
