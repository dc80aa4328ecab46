#pragma once
// The replies the simulated unit wrote down as they went out (vornsim-unit --sent-log): what the
// tool may have accepted. Only a reply that went out whole may ever be accepted. A late reply is
// whole: every byte of it went out as it should, only later.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn::soak {

using Bytes = std::vector<std::uint8_t>;

// How long the line must stay quiet inside a reply for a read to end there.
constexpr double kReadEndsAfterQuietMs = 200;

struct SentLog {
    // One reply as it went out, in the order the unit sent them.
    struct Entry {
        double ms = 0;      // since the unit started: its last byte was written
        std::string kind;   // "poll", "config", "diag"
        std::string state;  // "whole", "late-reply", or what spoilt it
        Bytes bytes;
        double firstMs = -1;  // its first byte was written (unknown: -1, then ms stands for it)
        double quietMs = -1;  // the longest quiet between two writes of it (unknown: -1)
        // Every byte went out as it should (a late reply only later). A pause the unit meant that
        // did not reach the line as a quiet that ends a read left the reply whole on the line.
        [[nodiscard]] bool whole() const
        {
            return state == "whole" || late() || (state == "pause-in-reply" && quietMs >= 0 && quietMs < kReadEndsAfterQuietMs);
        }
        [[nodiscard]] bool late() const { return state == "late-reply"; }
        [[nodiscard]] double startMs() const { return firstMs >= 0 ? firstMs : ms; }
    };
    std::vector<Entry> entries;
    // The line's own events, in the unit's time: "hang-up", "replug", "first-bytes" (the first
    // bytes that came on a new line).
    struct LineEvent {
        double ms = 0;
        std::string what;
    };
    std::vector<LineEvent> lineEvents;
    // The monotonic clock at the unit's start, in nanoseconds (0: not known).
    std::int64_t clockNs = 0;

    std::set<Bytes> wholeConfigs;
    std::set<Bytes> wholeDiags;
    std::set<std::array<std::uint8_t, 3>> wholePollValues;  // TPS, lambda, position
    std::set<Bytes> spoilt;                                 // any kind, as they went on the line
    int lateWhole = 0;                                      // late replies, counted as whole
    Bytes lastWholeConfig;
    Bytes lastWholeDiag;
    std::map<std::string, int> counts;  // "config whole", "poll garbage", ...
    int badLines = 0;

    // Reads the log; false (and why) when it cannot be read.
    bool load(const std::string& path, std::string& error);
    // Takes one reply, as load() does for each line.
    void add(Entry entry);
    // The same time on a clock whose start (monotonic, nanoseconds) is `originNs`, in seconds;
    // when either start is not known, the two are taken to have started together.
    [[nodiscard]] double secondsOn(double unitMs, std::int64_t originNs) const;
};

[[nodiscard]] std::string hex(const Bytes& bytes);

// The monotonic clock now, in nanoseconds: the clock the unit's record starts from ("clock NS").
[[nodiscard]] inline std::int64_t monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace vorn::soak
