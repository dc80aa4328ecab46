// The link engine driven by the fuzz input: bytes from the unit in arbitrary chunks, virtual time,
// every operation the window can ask for, port failures and reopening, in any order.
//
// A watching port and the engine's callbacks check, as it happens, what the engine promises:
//  - a configuration or diagnostics request never goes out within 60 ms of a poll whose reply has
//    not been read, so a late poll reply is not taken for the request's reply;
//  - it writes only while the link is open and no read is open, and only known frames:
//    a 3-byte command with a known code, a 5-byte register frame (register code 0x30..0x4F) or
//    service frame (field code 0x59..0x5F), or a 34-byte block (0x01..0x03) that follows its 0xEE
//    command directly and at least 50 ms after the command's last byte left the line, also when
//    the port held the command back (see WatchedPort);
//  - the frames of the operations go out in the order the operations were asked for, none
//    missing, none invented (polls and service frames aside); once the input is spent and the
//    clock has run on, every operation asked for on an open link is on the wire: a second stage
//    is never lost unless the link was lost or closed;
//  - a configuration is handed on only when a 0xFF request was the last request on the wire and
//    nothing has answered it yet, and only as 34 consecutive bytes that really arrived, after the
//    bytes of the previous reply, with lead 0x01 and trail 0x03; a diagnostics block likewise
//    after 0x80 with lead 0x02; live values and emulation codes only from six consecutive bytes
//    0x02 .. 0x03 that arrived, live values only while no emulation runs, codes only while one does;
//  - once the link is lost or closed no timer runs and no read or second stage is left over.
//
// And what must happen:
//  - a sound reply (six bytes 0x02 .. 0x03, or 34 bytes with the awaited lead and trail 0x03)
//    delivered whole in the mode that awaits it, with no read open, no second stage waiting and no
//    bytes left unread, is handed on, with exactly its bytes (a record that begins like a poll
//    reply waits for the silence that tells it from a late poll reply with a record behind it);
//  - a poll follows within one poll interval after any operation ends (a reply handled or refused,
//    a single command, a second stage, the last service frame), unless the poll is stopped again
//    or another operation begins first; a read open at that moment holds it until the read ends.

#include "FuzzInput.h"

#include "link/Frames.h"
#include "link/LinkEngine.h"
#include "model/DiagBlock.h"
#include "support/ManualClock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;
using model::LinkState;

constexpr std::array<std::uint8_t, 10> kKnownCommands{0x0F, 0xFF, 0xEE, 0x04, 0x60,
                                                      0x50, 0x80, 0x90, 0x70, 0x71};
// The commands the window sends as single commands (pattern c).
constexpr std::array<std::uint8_t, 6> kSingleCommands{0x04, 0x60, 0x50, 0x90, 0x70, 0x71};
constexpr std::array<int, 6> kPollIntervals{250, 0, 50, 100, 500, 1000};

class Harness;

// The unit's end of the line, watched: every write is checked by the harness before it counts.
//
// The port also keeps a line: written bytes leave at 9600 baud, ten bit times a byte, one frame
// behind the other, and a step of the input can make it hold what is written for a while (a busy
// thread: the bytes wait in the port's own buffer), after which they go on and the port says so.
// bytesQueued() counts both. When the line's bytes really left decides the 50 ms before a block.
class WatchedPort : public link::Port {
public:
    WatchedPort(Harness& h, testing::ManualClock& clock) : m_h(h), m_clock(clock) {}

    bool open(const std::string&, std::string& error) override
    {
        if (refuseNextOpen) {
            refuseNextOpen = false;
            error = "port does not exist";
            return false;
        }
        m_open = true;
        dropQueue();
        return true;
    }
    void close() override
    {
        m_open = false;
        dropQueue();  // closing throws away what the port still held
    }
    [[nodiscard]] bool isOpen() const override { return m_open; }
    void setDtr(bool) override {}
    bool write(std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::size_t bytesQueued() const override
    {
        const std::int64_t left = m_lineFreeAt - m_clock.now() * kUnitsPerMs;
        return m_held + (left <= 0 ? 0 : static_cast<std::size_t>((left + kUnitsPerByte - 1) / kUnitsPerByte));
    }

    // What is written from now on for ms stays in the port's buffer.
    void hold(std::int64_t ms)
    {
        if (ms <= 0)
            return;
        m_holdUntil = std::max(m_holdUntil, m_clock.now() + ms);
        m_clock.schedule(ms, [this] { release(); });
    }
    // When the last byte written so far leaves (or left) the line, in 1/96000 s; none while the
    // port still holds it.
    [[nodiscard]] std::optional<std::int64_t> lastByteLeavesAt() const { return m_lastLeavesAt; }
    static constexpr std::int64_t kUnitsPerMs = 96;
    static constexpr std::int64_t kUnitsPerByte = 100;

    void deliver(std::span<const std::uint8_t> bytes)
    {
        if (m_open && onBytes)
            onBytes(bytes);
    }
    void fail()
    {
        if (m_open && onFailure)
            onFailure("hang-up");
    }

    bool refuseNextOpen = false;
    bool failNextWrite = false;

private:
    void queue(std::size_t n)
    {
        if (m_clock.now() < m_holdUntil) {
            m_held += n;
            m_lastLeavesAt.reset();
            return;
        }
        m_lineFreeAt = std::max(m_lineFreeAt, m_clock.now() * kUnitsPerMs) + static_cast<std::int64_t>(n) * kUnitsPerByte;
        m_lastLeavesAt = m_lineFreeAt;
    }
    void release()
    {
        if (m_clock.now() < m_holdUntil || m_held == 0)
            return;  // held on by a later hold, or nothing held
        const std::size_t n = std::exchange(m_held, 0);
        queue(n);
        if (m_open && onQueueMoved)
            onQueueMoved();
    }
    void dropQueue()
    {
        m_held = 0;
        m_lineFreeAt = m_clock.now() * kUnitsPerMs;
        m_lastLeavesAt = m_lineFreeAt;
    }

    Harness& m_h;
    testing::ManualClock& m_clock;
    bool m_open = false;
    std::int64_t m_lineFreeAt = 0;  // when the bytes on the line have left, in 1/96000 s
    std::size_t m_held = 0;         // bytes the port holds back
    std::int64_t m_holdUntil = 0;   // ms
    std::optional<std::int64_t> m_lastLeavesAt = 0;
};

class Harness {
public:
    Harness() : m_port(*this, m_clock), m_engine(m_port, m_clock)
    {
        link::LinkEvents ev;
        ev.liveValues = [this](std::uint8_t t, std::uint8_t l, std::uint8_t p) { onLive(t, l, p); };
        ev.emulationCode = [this](std::uint8_t code) { return onEmulationCode(code); };
        ev.configuration = [this](const model::ConfigBytes& b) { onConfiguration(b); };
        ev.diagnostics = [this](const std::array<std::uint8_t, 34>& b) { onDiagnostics(b); };
        ev.linkState = [this](LinkState s, const std::string&) { onLinkState(s); };
        ev.replyRefused = [this] {
            if (m_awaitConfig || m_awaitDiag)
                pollDueAfterReply();
            m_awaitConfig = m_awaitDiag = false;
            m_pollUnanswered = false;
        };
        ev.notConnected = [this] { VORN_FUZZ_CHECK(m_engine.state() != LinkState::Open); };
        m_engine.setEvents(std::move(ev));
    }

    void run(FuzzInput& in)
    {
        // As the tool starts: open, default interval, polling.
        openLink();
        while (!in.empty()) {
            step(in);
            checkAtRest();
            checkPollFollows();
        }
        drain();
        // A poll still owed when the input is spent comes once its interval has run.
        if (isOpen() && m_pollDue && *m_pollDue >= m_clock.now())
            m_clock.advance(*m_pollDue + 1 - m_clock.now());
        checkPollFollows();
    }

    // Called by the port for every write the engine attempts.
    void onWrite(std::span<const std::uint8_t> f)
    {
        VORN_FUZZ_CHECK(m_engine.state() == LinkState::Open);
        VORN_FUZZ_CHECK(m_port.isOpen());
        VORN_FUZZ_CHECK(!m_engine.readInProgress());
        const Bytes frame(f.begin(), f.end());
        const std::int64_t now = m_clock.now();
        noteOperation(frame, now);

        if (frame.size() == 34) {
            VORN_FUZZ_CHECK(frame.front() == 0x01 && frame.back() == 0x03);
            VORN_FUZZ_CHECK(m_blockFollows);
            VORN_FUZZ_CHECK(now - m_eeAt >= 50);
            // ... and 50 ms after 0xEE's last byte has left the line, however long the port held it.
            const auto eeLeft = m_port.lastByteLeavesAt();
            VORN_FUZZ_CHECK(eeLeft.has_value());
            VORN_FUZZ_CHECK(now * WatchedPort::kUnitsPerMs >= *eeLeft + 50 * WatchedPort::kUnitsPerMs);
            m_blockFollows = false;
            expectOperationFrame(frame);
            return;
        }
        // Nothing may come between the 0xEE command and its block.
        VORN_FUZZ_CHECK(!m_blockFollows);
        if (frame.size() == 3) {
            VORN_FUZZ_CHECK(frame[0] == 0x02 && frame[2] == 0x03);
            const std::uint8_t code = frame[1];
            VORN_FUZZ_CHECK(std::find(kKnownCommands.begin(), kKnownCommands.end(), code)
                            != kKnownCommands.end());
            if (code == 0x0F) {
                m_awaitConfig = m_awaitDiag = false;
                if (!m_pollUnanswered) {
                    m_pollUnanswered = true;
                    m_pollAt = now;
                }
                return;
            }
            // A request waits for the reply to a poll on its way, for 60 ms at most.
            if ((code == 0xFF || code == 0x80) && m_pollUnanswered)
                VORN_FUZZ_CHECK(now - m_pollAt >= 60);
            expectOperationFrame(frame);
            if (code == 0xFF || code == 0x80 || code == 0xEE) {
                m_awaitConfig = code == 0xFF;
                m_awaitDiag = code == 0x80;
            }
            if (code == 0xEE) {
                m_blockFollows = true;
                m_eeAt = now;
            }
            return;
        }
        VORN_FUZZ_CHECK(frame.size() == 5);
        VORN_FUZZ_CHECK(frame[0] == 0x02 && frame[4] == 0x03);
        if (frame[1] == 0x14) {
            VORN_FUZZ_CHECK(frame[2] >= 0x59 && frame[2] <= 0x5F);
            m_serviceFrames.push_back(frame);
            if (m_serviceFrames.size() > 7)
                m_serviceFrames.pop_front();
            return;
        }
        VORN_FUZZ_CHECK(frame[1] == 0xB4);
        VORN_FUZZ_CHECK(frame[2] >= 0x30 && frame[2] <= 0x4F);
        expectOperationFrame(frame);
    }

private:
    // ---- the steps an input decodes to -------------------------------------------------------

    void step(FuzzInput& in)
    {
        const std::uint8_t op = in.byte();
        switch (op % 22) {
        case 0: {  // bytes from the unit, any chunk
            const auto chunk = in.bytes(in.byte() & 0x3F);
            deliver(chunk);
            break;
        }
        case 1: {  // a well-formed reply of some kind, in one chunk
            const std::uint8_t kind = in.byte();
            const std::uint8_t seed = in.byte();
            Bytes reply;
            if (kind % 3 == 0) {
                reply = {0x02, seed, static_cast<std::uint8_t>(seed + 1), static_cast<std::uint8_t>(seed ^ 0x5A),
                         static_cast<std::uint8_t>(kind / 3), 0x03};
            } else {
                reply.assign(34, 0);
                reply[0] = kind % 3 == 1 ? 0x01 : 0x02;
                for (std::size_t i = 1; i < 33; ++i)
                    reply[i] = static_cast<std::uint8_t>(seed ^ (i * 7));
                reply[33] = 0x03;
            }
            deliver(reply);
            break;
        }
        case 2:
            advance(in.byte());
            break;
        case 3:
            advance(std::int64_t{in.byte()} * 8);
            break;
        case 4:  // to the next due timer: never more than one step's worth, the engine's longest
            if (m_timeSpent < kMaxInputMs) {
                const std::int64_t before = m_clock.now();
                m_clock.advanceToNext();
                m_timeSpent += m_clock.now() - before;
            }
            break;
        case 5:
            if (isOpen())
                m_expected.push_back({0x02, 0xFF, 0x03});
            m_engine.readConfiguration();
            break;
        case 6:
            if (isOpen())
                m_expected.push_back({0x02, 0x80, 0x03});
            m_engine.readDiagnostics();
            break;
        case 7: {
            const int reg = 1 + in.byte() % 32;
            const std::uint8_t value = in.byte();
            if (isOpen())
                m_expected.push_back({0x02, 0xB4, static_cast<std::uint8_t>(0x2F + reg), value, 0x03});
            m_engine.queueRegisterWrite(reg, value);
            break;
        }
        case 8: {
            model::ConfigBytes block{};
            const std::uint8_t seed = in.byte();
            for (std::size_t i = 1; i < 33; ++i)
                block[i] = static_cast<std::uint8_t>(seed + i);
            block[0] = 0x01;
            block[33] = 0x03;
            if (isOpen()) {
                m_expected.push_back({0x02, 0xEE, 0x03});
                m_expected.emplace_back(block.begin(), block.end());
            }
            m_engine.sendConfiguration(block);
            break;
        }
        case 9: {
            const std::uint8_t code = kSingleCommands[in.byte() % kSingleCommands.size()];
            if (isOpen())
                m_expected.push_back({0x02, code, 0x03});
            m_engine.sendCommand(code);
            break;
        }
        case 10: {
            const std::uint8_t stavj = in.byte();
            if (isOpen()) {
                m_expected.push_back({0x02, 0xB4, 0x30, stavj, 0x03});
                m_expected.push_back({0x02, 0x04, 0x03});
            }
            m_engine.storeToEeprom(stavj);
            break;
        }
        case 11: {
            std::array<link::ServiceField, 7> fields{};
            const std::uint8_t seed = in.byte();
            std::deque<Bytes> frames;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                fields[i] = {static_cast<std::uint8_t>(0x59 + i), static_cast<std::uint8_t>(seed * (i + 1))};
                frames.push_back({0x02, 0x14, fields[i].code, fields[i].value, 0x03});
            }
            if (isOpen())
                m_lastRecord = std::move(frames);
            m_engine.writeServiceRecord(fields);
            break;
        }
        case 12:
            m_engine.setEmulationActive(in.flag());
            break;
        case 13:
            m_port.fail();
            break;
        case 14:
            m_port.failNextWrite = true;
            break;
        case 15:
            m_port.refuseNextOpen = in.byte() % 8 == 7;
            openLink();
            break;
        case 16:
            m_engine.close();
            VORN_FUZZ_CHECK(m_clock.activeTimers() == 0);
            break;
        case 17:
            m_engine.setPollInterval(kPollIntervals[in.byte() % kPollIntervals.size()]);
            break;
        case 18:
            m_engine.startPolling();
            break;
        case 19:
            m_engine.stopPolling();
            m_pollDue.reset();
            break;
        case 20:
            if (isOpen())
                m_expected.push_back({0x02, 0xFF, 0x03});
            m_engine.readConfigurationAfterEmulation();
            break;
        case 21:  // the thread is busy: the port holds what is written for up to 255 ms
            m_port.hold(in.byte());
            break;
        }
    }

    void openLink()
    {
        std::string error;
        if (m_engine.open("COM2", error))
            m_engine.startPolling();
        else
            VORN_FUZZ_CHECK(!error.empty());
    }

    void deliver(std::span<const std::uint8_t> bytes)
    {
        if (!m_port.isOpen())
            return;
        ++m_deliveries;
        const bool awaited = isOpen() && m_nothingUnread && !m_engine.readInProgress()
            && !m_engine.secondStagePending() && soundInAwaitedMode(bytes) && !blockBeginsLikePollReply(bytes);
        if (awaited)
            m_awaited = Bytes(bytes.begin(), bytes.end());
        m_received.insert(m_received.end(), bytes.begin(), bytes.end());
        m_port.deliver(bytes);
        if (awaited) {
            VORN_FUZZ_CHECK(m_awaitedHandedOn);
            m_awaited.reset();
            m_awaitedHandedOn = false;
        }
        // Only a reply taken whole leaves nothing behind for certain.
        m_nothingUnread = awaited || !isOpen();
    }

    // Six bytes 0x02 .. 0x03 while a poll reply is read, 34 bytes with the awaited lead and 0x03
    // while a configuration or diagnostics reply is awaited.
    [[nodiscard]] bool soundInAwaitedMode(std::span<const std::uint8_t> b) const
    {
        switch (m_engine.replyMode()) {
        case link::ReplyMode::Poll:
            return b.size() == 6 && b[0] == 0x02 && b[5] == 0x03;
        case link::ReplyMode::Configuration:
            return b.size() == 34 && b[0] == 0x01 && b[33] == 0x03;
        case link::ReplyMode::Diagnostics:
            return b.size() == 34 && b[0] == 0x02 && b[33] == 0x03;
        default:
            return false;
        }
    }

    // A configuration or diagnostics reply whose first six bytes could be a late poll reply.
    [[nodiscard]] bool blockBeginsLikePollReply(std::span<const std::uint8_t> b) const
    {
        return m_engine.replyMode() != link::ReplyMode::Poll && b.size() > 5 && b[0] == 0x02 && b[5] == 0x03;
    }

    // The awaited reply was handed on: with exactly its bytes.
    void handedOn(std::size_t from, std::span<const std::uint8_t> bytes)
    {
        if (!m_awaited)
            return;
        VORN_FUZZ_CHECK(!m_awaitedHandedOn);
        VORN_FUZZ_CHECK(from + bytes.size() <= m_awaited->size());
        VORN_FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), m_awaited->begin() + static_cast<std::ptrdiff_t>(from)));
        m_awaitedHandedOn = true;
    }

    // ---- the poll after an operation ---------------------------------------------------------

    // What a frame on the wire says about the poll and the reply awaited.
    void noteOperation(const Bytes& frame, std::int64_t now)
    {
        // A register write's second stage goes out in its own mode: a reply awaited before it is
        // awaited no more (the bytes that come are read as a poll reply).
        if (frame.size() == 5 && frame[1] == 0xB4 && m_engine.replyMode() == link::ReplyMode::RegisterWritePending)
            m_awaitConfig = m_awaitDiag = false;
        if (frame.size() == 3 && frame[1] == 0x0F) {
            m_pollDue.reset();
            m_longestInterval = m_engine.pollInterval();
            return;
        }
        if (frame.size() == 3 && (frame[1] == 0xFF || frame[1] == 0x80 || frame[1] == 0xEE)) {
            // An operation begins: the poll stays stopped until it ends.
            m_pollDue.reset();
            m_requestAt = now;
            return;
        }
        const bool singleCommand = frame.size() == 3;
        const bool secondStage = frame.size() == 34 || (frame.size() == 5 && frame[1] == 0xB4);
        const bool lastServiceFrame = frame.size() == 5 && frame[1] == 0x14 && frame[2] == 0x5F;
        if (singleCommand || secondStage || lastServiceFrame)
            expectPollBy(now);
    }

    // A request's reply, handled or refused, ends it. A read of the configuration at the end of an
    // emulation also armed the second-stage timer, which starts the poll when it fires (50 ms).
    void pollDueAfterReply() { expectPollBy(std::max(m_clock.now(), m_requestAt + 50)); }

    // A poll timer that runs on keeps the time it was due when its interval changes (so does the
    // manual clock's): the longest interval since the last poll bounds when it fires.
    void expectPollBy(std::int64_t from)
    {
        if (m_engine.pollInterval() > 0)
            m_pollDue = from + std::max(m_engine.pollInterval(), m_longestInterval);
        else
            m_pollDue.reset();
    }

    void checkPollFollows()
    {
        // What stops the poll again, or puts it off, cancels what is owed.
        if (!isOpen() || m_engine.secondStagePending() || m_engine.serviceRecordRunning())
            m_pollDue.reset();
        if (m_engine.pollInterval() != m_interval) {
            m_interval = m_engine.pollInterval();
            m_longestInterval = std::max(m_longestInterval, m_interval);
            if (m_pollDue && m_interval > 0)
                m_pollDue = std::max(*m_pollDue, m_clock.now() + m_interval);
            else
                m_pollDue.reset();
        }
        // A read that ends by silence has taken every byte there was.
        if (m_readingBefore && !m_engine.readInProgress() && m_deliveries == m_deliveriesBefore)
            m_nothingUnread = true;
        m_readingBefore = m_engine.readInProgress();
        m_deliveriesBefore = m_deliveries;

        const bool pollFollowedWithinOneInterval =
            !m_pollDue || m_engine.readInProgress() || m_clock.now() <= *m_pollDue;
        VORN_FUZZ_CHECK(pollFollowedWithinOneInterval);
    }

    [[nodiscard]] bool isOpen() const { return m_engine.state() == LinkState::Open; }

    // Virtual time is bounded per step and per input: what the engine does in one poll interval it
    // does in every other, so long waits only repeat polls and cost the fuzzer its speed, and every
    // timer of the engine (at most 1000 ms) still falls due within one step.
    static constexpr std::int64_t kMaxStepMs = 1000;
    static constexpr std::int64_t kMaxInputMs = 20'000;

    void advance(std::int64_t ms)
    {
        ms = std::min({ms, kMaxStepMs, kMaxInputMs - m_timeSpent});
        if (ms <= 0)
            return;
        m_timeSpent += ms;
        m_clock.advance(ms);
    }

    // ---- what the engine hands on --------------------------------------------------------------

    void onLive(std::uint8_t tps, std::uint8_t lambda, std::uint8_t position)
    {
        VORN_FUZZ_CHECK(!m_engine.emulationActive());
        VORN_FUZZ_CHECK(consumeReply({0x02, tps, lambda, position, kAny, 0x03}));
        const std::array<std::uint8_t, 3> values{tps, lambda, position};
        handedOn(1, values);
        m_awaitConfig = m_awaitDiag = false;
        m_pollUnanswered = false;
    }

    bool onEmulationCode(std::uint8_t byte4)
    {
        VORN_FUZZ_CHECK(m_engine.emulationActive());
        VORN_FUZZ_CHECK(consumeReply({0x02, kAny, kAny, kAny, byte4, 0x03}));
        handedOn(4, std::span<const std::uint8_t>(&byte4, 1));
        m_awaitConfig = m_awaitDiag = false;
        m_pollUnanswered = false;
        // What the emulation read-out does with the code: a final one ends it and reads the
        // configuration back.
        const int code = byte4 & 0x7F;
        if (code == 5 || code == 21 || code == 7 || code == 10) {
            m_engine.setEmulationActive(false);
            if (isOpen())
                m_expected.push_back({0x02, 0xFF, 0x03});
            m_engine.readConfigurationAfterEmulation();
            if (code == 5 || code == 21)
                m_pollDue.reset();  // the poll stops here
            return code == 7 || code == 10;
        }
        return true;
    }

    void onConfiguration(const model::ConfigBytes& block)
    {
        VORN_FUZZ_CHECK(block.front() == 0x01 && block.back() == 0x03);
        VORN_FUZZ_CHECK(m_awaitConfig);
        m_awaitConfig = false;
        std::vector<int> pattern(block.begin(), block.end());
        VORN_FUZZ_CHECK(consumeReply(pattern));
        handedOn(0, block);
        pollDueAfterReply();
    }

    void onDiagnostics(const std::array<std::uint8_t, 34>& block)
    {
        VORN_FUZZ_CHECK(block.front() == 0x02 && block.back() == 0x03);
        VORN_FUZZ_CHECK(m_awaitDiag);
        m_awaitDiag = false;
        std::vector<int> pattern(block.begin(), block.end());
        VORN_FUZZ_CHECK(consumeReply(pattern));
        handedOn(0, block);
        pollDueAfterReply();
        VORN_FUZZ_CHECK(model::decodeDiagBlock(block).has_value());
    }

    void onLinkState(LinkState s)
    {
        // A new session starts from nothing; a lost or closed one takes its pending work with it.
        m_received.clear();
        m_consumed = 0;
        m_expected.clear();
        m_awaitConfig = m_awaitDiag = false;
        m_pollUnanswered = false;
        m_blockFollows = false;
        m_lastRecord.reset();
        m_serviceFrames.clear();
        m_pollDue.reset();
        m_nothingUnread = true;
        if (s != LinkState::Open)
            VORN_FUZZ_CHECK(m_clock.activeTimers() == 0);
    }

    // ---- bookkeeping ---------------------------------------------------------------------------

    static constexpr int kAny = -1;

    // The reply must be consecutive received bytes at or after the end of the previous reply; the
    // earliest such place is taken, which never runs ahead of where the engine really is.
    bool consumeReply(const std::vector<int>& pattern)
    {
        const std::size_t n = pattern.size();
        for (std::size_t at = m_consumed; at + n <= m_received.size(); ++at) {
            bool match = true;
            for (std::size_t i = 0; i < n && match; ++i)
                match = pattern[i] == kAny || pattern[i] == m_received[at + i];
            if (match) {
                m_consumed = at + n;
                return true;
            }
        }
        return false;
    }

    void expectOperationFrame(const Bytes& frame)
    {
        VORN_FUZZ_CHECK(!m_expected.empty());
        VORN_FUZZ_CHECK(m_expected.front() == frame);
        m_expected.pop_front();
    }

    void checkAtRest()
    {
        VORN_FUZZ_CHECK(isOpen() == m_port.isOpen());
        if (!isOpen()) {
            VORN_FUZZ_CHECK(m_clock.activeTimers() == 0);
            VORN_FUZZ_CHECK(!m_engine.readInProgress());
            VORN_FUZZ_CHECK(!m_engine.secondStagePending());
        }
    }

    // The input is spent: let the clock run until every read, second stage and service record
    // must have ended, then nothing asked for on the open link may be missing from the wire.
    void drain()
    {
        m_port.failNextWrite = false;
        // Every operation takes well under half a second (second stage 50 ms, a read ends 200 ms
        // after its last byte, a service record 350 ms), so waiting work must be done by then. What
        // can still wait is what was asked for and has not gone out, and one operation running.
        const std::int64_t limit = 3000 + 500 * std::int64_t(m_expected.size() + 1);
        for (std::int64_t waited = 0; waited < limit && !settled(); waited += 100)
            m_clock.advance(100);
        checkAtRest();
        if (!isOpen())
            return;
        VORN_FUZZ_CHECK(!m_engine.readInProgress());
        VORN_FUZZ_CHECK(!m_engine.secondStagePending());
        VORN_FUZZ_CHECK(!m_engine.serviceRecordRunning());
        VORN_FUZZ_CHECK(!m_blockFollows);
        VORN_FUZZ_CHECK(m_expected.empty());
        if (m_lastRecord)
            VORN_FUZZ_CHECK(m_serviceFrames == *m_lastRecord);
    }

    [[nodiscard]] bool settled() const
    {
        return !isOpen()
            || (m_expected.empty() && !m_blockFollows && !m_engine.readInProgress()
                && !m_engine.secondStagePending() && !m_engine.serviceRecordRunning());
    }

    testing::ManualClock m_clock;
    WatchedPort m_port;
    link::LinkEngine m_engine;

    Bytes m_received;              // every byte delivered in this session, in order
    std::size_t m_consumed = 0;    // end of the last reply handed on
    std::deque<Bytes> m_expected;  // operation frames asked for and not yet on the wire
    bool m_awaitConfig = false;
    bool m_awaitDiag = false;
    bool m_blockFollows = false;
    std::int64_t m_eeAt = 0;
    bool m_pollUnanswered = false;  // a poll went out and no poll reply has been read since
    std::int64_t m_pollAt = 0;      // when the first such poll went out
    std::optional<std::deque<Bytes>> m_lastRecord;
    std::deque<Bytes> m_serviceFrames;  // the last seven service frames on the wire
    std::size_t m_operations = 0;       // steps decoded, a bound for the work they can leave

    // What must happen (see the top of the file).
    bool m_nothingUnread = true;           // no bytes wait in the engine unread, as far as can be told
    std::optional<Bytes> m_awaited;        // a sound reply being delivered in the mode that awaits it
    bool m_awaitedHandedOn = false;
    std::size_t m_deliveries = 0;          // chunks delivered, to tell a read ended by silence
    std::size_t m_deliveriesBefore = 0;
    bool m_readingBefore = false;
    std::optional<std::int64_t> m_pollDue;  // a poll is owed by then
    std::int64_t m_requestAt = 0;          // when the last request went out
    int m_interval = link::LinkEngine::kDefaultPollIntervalMs;
    int m_longestInterval = link::LinkEngine::kDefaultPollIntervalMs;  // since the last poll
    std::int64_t m_timeSpent = 0;       // virtual time the steps have advanced (see kMaxInputMs)
};

bool WatchedPort::write(std::span<const std::uint8_t> bytes)
{
    VORN_FUZZ_CHECK(m_open);
    m_h.onWrite(bytes);
    if (failNextWrite) {
        failNextWrite = false;
        return false;
    }
    queue(bytes.size());
    return true;
}

}  // namespace
}  // namespace vorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vorn::fuzz::FuzzInput in(data, size);
    vorn::fuzz::Harness harness;
    harness.run(in);
    return 0;
}
