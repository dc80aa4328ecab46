#pragma once
// The unit's receiver: turns the bytes that come in, with the time each came, into requests.
//
// A frame from the tool starts with 0x02; its second byte says how long it is (0xB4 and 0x14 open
// five-byte write frames, anything else a three-byte command) and its last byte must be 0x03. After
// the command 0xEE the next 34 bytes are taken as the configuration block when they start with
// 0x01. Whatever fails these tests is let go of one byte at a time: the lead is dropped and the
// bytes after it are scanned again, so a 0x02 hidden in garbage cannot hide the frame behind it.
// A frame left half-finished for longer than kFrameGap is dropped as well: the tool writes every
// frame in one go, so a gap that long means the rest is not coming.

#include "sim/SimTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vorn::sim {

struct Request {
    enum class Kind { Command, RegisterWrite, ServiceWrite, Block };
    Kind kind = Kind::Command;
    std::uint8_t code = 0;   // command code, register code or service code
    std::uint8_t value = 0;  // value of a write frame
    std::array<std::uint8_t, 34> block{};  // the block, lead and trail included
};

struct ScannerCounters {
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSkipped = 0;     // passed over while looking for a lead byte
    std::uint64_t framesUnderstood = 0; // requests handed on (blocks included)
    std::uint64_t framesIgnored = 0;    // framed like a request but not one (wrong trail, unknown code)
    std::uint64_t blocksRefused = 0;    // 34 bytes after 0xEE without the trail 0x03
    std::uint64_t framesTimedOut = 0;   // half-finished frames dropped after a gap
};

class FrameScanner {
public:
    // A half-finished frame is dropped when its next byte comes later than this.
    static constexpr Micros kFrameGap = 100 * kMillisecond;
    // After 0xEE the block must begin within this time; later bytes are ordinary frames again.
    static constexpr Micros kBlockWait = 1000 * kMillisecond;

    // Feeds bytes that arrived at `at` and appends every request they complete to `out`.
    void feed(std::span<const std::uint8_t> bytes, Micros at, std::vector<Request>& out);

    [[nodiscard]] const ScannerCounters& counters() const { return m_counters; }
    [[nodiscard]] bool awaitingBlock() const { return m_expectBlock; }

    // A new line: a half-finished frame and a block still awaited belonged to the old one and are
    // forgotten. The counters go on.
    void dropPartial();

private:
    void take(std::uint8_t b, Micros at, std::vector<Request>& out);
    void finishShortFrame(Micros at, std::vector<Request>& out);
    void finishBlock(Micros at, std::vector<Request>& out);
    // Drops the lead of the current candidate and scans the bytes after it again.
    void rescanAfterLead(Micros at, std::vector<Request>& out);

    std::vector<std::uint8_t> m_frame;  // the candidate being assembled
    bool m_inBlock = false;             // the candidate is a configuration block
    bool m_expectBlock = false;         // 0xEE was understood, the block has not begun
    Micros m_blockArmedAt = 0;
    Micros m_lastByteAt = 0;
    ScannerCounters m_counters;
};

}  // namespace vorn::sim
