#pragma once
// The soak's verdict on what the tool accepted, held against the unit's record of what it sent
// (SentLog). Apart from the run, so that a test can feed it a made-up run and see it fail.
//
// Every acceptance is matched, in order, to the next whole reply of its kind that the unit sent
// with the same content; an acceptance that has none is a failure, named by what it looks like: a
// spoilt reply taken for sound, a block accepted a second time or out of order, or one the unit
// never sent. Whole replies the tool did not accept must each have a reason: the reply came right
// behind a spoilt or late one (its bytes were read out of step), or it was on the line when the
// line was lost, when a second stage made the tool let it go, or when the run ended.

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

    std::vector<Config> configs;
    std::vector<Diag> diags;
    std::vector<Poll> polls;
    std::vector<Write> writes;  // register frames the tool put on an open line
    std::vector<Loss> losses;
    int discards = 0;  // times the tool let arriving bytes go because a second stage waited
    // The final reads on a calm line: acceptances before them, and the page at the very end.
    std::size_t configsBeforeFinal = 0;
    std::size_t diagsBeforeFinal = 0;
    std::vector<std::string> lastDiagPage;
};

// How long after a spoilt or late reply the next one may still be read out of step.
constexpr double kOutOfStepMs = 1000;
// How long after a register write a loss of the line leaves it uncertain whether the unit got it.
constexpr double kWriteAtLossSeconds = 1.0;

// The page texts a diagnostics reply gives, in the order of the page's fields; empty when the
// bytes are no record.
[[nodiscard]] std::vector<std::string> diagTextsOf(const Bytes& reply);

// Whether the tool may have missed the whole reply entries[i] through no fault of its own: it came
// right behind a spoilt or late reply, or it is a late one that a request overtook.
[[nodiscard]] bool mayBeMissed(const SentLog& log, std::size_t i);

// Part 2: everything the tool accepted, the register writes and the final reads, against the log.
void judge(const SentLog& log, const Seen& seen, Report& report);

// Part 1, where only the tool's count of accepted poll replies shows: it must account for the
// whole poll replies the unit sent, as above; lineChanges (hang-ups and replugs) may each have
// cost one.
void judgePollCount(const SentLog& log, std::uint64_t pollsAccepted, int lineChanges, Report& report);

}  // namespace vorn::soak
