#pragma once
// The soak's verdict on what the tool accepted, held against the unit's record of what it sent
// (SentLog). Apart from the run, so that a test can feed it a made-up run and see it fail.
//
// Every acceptance is paired with the reply of its kind that ended just before it (its last byte
// written no more than the read's window before), which must have gone out whole with the same
// content; an acceptance that has none is a failure, named by what it looks like: a spoilt reply
// taken for sound, a block accepted a second time or out of order, one taken before the unit sent
// it, or one the unit never sent. A reply with a pause inside taken whole is not held against the
// tool when the window's thread was held up off a core from the pause's start until too late to
// see the quiet: the line handed it over as one. Whole replies the tool did not accept must each have a reason
// around them: the reply came right behind a spoilt or late one or in its burst (its bytes were
// read out of step), or the line was lost, a second stage made the tool let bytes go, or the run
// ended within a second of it.

#include "soak/Report.h"
#include "soak/SentLog.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::soak {

// What the in-process soak saw the tool do, each with the order it happened in (seq) and its time.
struct Seen {
    struct Config {
        std::uint64_t seq = 0;
        double at = 0;
        Bytes block;  // the tool's block right after it accepted a reply
    };
    struct Diag {
        std::uint64_t seq = 0;
        double at = 0;
        std::vector<std::string> texts;  // the diagnostics page's fields right after
    };
    struct Poll {
        std::uint64_t seq = 0;
        double at = 0;
        std::array<std::uint8_t, 3> values{};  // TPS, lambda, position as the tool took them
        std::size_t read = 0;  // the bytes of the read it was accepted in (0: not known)
    };
    struct Write {
        std::uint64_t seq = 0;
        double at = 0;
        int reg = 0;  // 1..32
        std::uint8_t value = 0;
    };
    struct Loss {
        std::uint64_t seq = 0;
        double at = 0;
    };
    // A time the window's thread did not come back to its event loop: a timer of the soak's, due
    // at `from`, fired only at `to` (seconds, as `at`). Nothing the tool does runs meanwhile, its
    // read of the line neither.
    struct Stall {
        double from = 0;
        double to = 0;
        double onCore = 0;  // of it, the thread's time on a core: its own work (the rest: the machine's)
    };

    std::vector<Config> configs;
    std::vector<Diag> diags;
    std::vector<Poll> polls;
    std::vector<Write> writes;  // register frames the tool put on an open line
    std::vector<Loss> losses;
    std::vector<Loss> discards;  // when the tool let arriving bytes go because a second stage waited
    std::vector<Stall> stalls;  // the window's thread held up for longer than kStallMs
    // The monotonic clock at time 0 of `at`, in nanoseconds (0: not known; the unit's record is
    // then taken to start at the same moment).
    std::int64_t clockNs = 0;
    // The final reads on a calm line: acceptances before them, and the page at the very end.
    std::size_t configsBeforeFinal = 0;
    std::size_t diagsBeforeFinal = 0;
    std::vector<std::string> lastDiagPage;
};

// A timer of the soak's this much late or more is a stall of the window's thread, kept in
// Seen::stalls; it fires every kStallTimerMs.
constexpr double kStallMs = 50;
constexpr int kStallTimerMs = 20;
// A stall spent this long on a core is the window's thread busy without coming back to its loop:
// a frozen window, which fails the run.
constexpr double kFrozenOnCoreMs = 500;
// How long after a spoilt or late reply the next one may still be read out of step.
constexpr double kOutOfStepMs = 1000;
// The two clocks (the unit's record, the soak's) may disagree by this much: a reply can be seen
// accepted no earlier than this before its last byte was written.
constexpr double kClockSlackMs = 5;
// How long after its last byte was written a reply can still be accepted: the 200 ms of quiet that
// end a read, and a busy machine's thread.
constexpr double kReadWindowMs = 700;
// How long after a reply ended a loss of the line, or bytes let go for a second stage, may have cost it.
constexpr double kAroundFaultMs = 1000;
// How long a new line may take to be found: the quiet retry every 2 s (a coarse timer, 5 % late at
// most), the poll one interval after the open, and the open itself on a busy machine.
constexpr double kReconnectLimitMs = 2000 * 1.05 + 250 + 650;
// How long after a register write a loss of the line leaves it uncertain whether the unit got it.
constexpr double kWriteAtLossSeconds = 1.0;

// The page texts a diagnostics reply gives, in the order of the page's fields; empty when the
// bytes are no record.
[[nodiscard]] std::vector<std::string> diagTextsOf(const Bytes& reply);

// Whether the tool may have missed the whole reply entries[i] through no fault of its own: it came
// right behind a spoilt or late reply, or in one burst behind one (the line never went quiet for a
// read to end and start afresh), or it is a late one that a request overtook.
[[nodiscard]] bool mayBeMissed(const SentLog& log, std::size_t i);

// What the tool was seen to go through, on the unit's clock (milliseconds): losses of the line,
// bytes let go for a second stage.
struct FaultsAround {
    std::vector<double> lossesMs;
    std::vector<double> discardsMs;
};
// Why the tool may have missed the whole reply entries[i], or nullptr: read out of step
// (mayBeMissed), a loss of the line (the tool's, or the unit's own hang-up or new line) or bytes let
// go for a second stage from its first byte to a second after its last, or the end of the run.
[[nodiscard]] const char* whyMayBeMissed(const SentLog& log, std::size_t i, const FaultsAround& around);

// Every new line the unit plugged in was found within the limit (its first bytes, from the unit's
// record); a line plugged in at the very end may still be waiting.
void judgeReconnects(const SentLog& log, double limitMs, Report& report);

// Part 2: everything the tool accepted, the register writes and the final reads, against the log.
void judge(const SentLog& log, const Seen& seen, Report& report);

// Part 1, where only the tool's count of accepted poll replies shows: it must account for the
// whole poll replies the unit sent, each missed one with a reason around it (whyMayBeMissed), or
// the one right after a click (on the unit's clock), one for each click.
void judgePollCount(const SentLog& log, std::uint64_t pollsAccepted, const std::vector<double>& clicksMs,
                    Report& report);

}  // namespace vorn::soak
