#pragma once
// The replies the simulated unit wrote down as they went out (vornsim-unit --sent-log): what the
// tool may have accepted. Only a reply that went out whole may ever be accepted. A late reply is
// whole: every byte of it went out as it should, only later.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn::soak {

using Bytes = std::vector<std::uint8_t>;

struct SentLog {
    // One reply as it went out, in the order the unit sent them.
    struct Entry {
        double ms = 0;      // since the unit started
        std::string kind;   // "poll", "config", "diag"
        std::string state;  // "whole", "late-reply", or what spoilt it
        Bytes bytes;
        // Every byte went out as it should (a late reply only later).
        [[nodiscard]] bool whole() const { return state == "whole" || state == "late-reply"; }
        [[nodiscard]] bool late() const { return state == "late-reply"; }
    };
    std::vector<Entry> entries;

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
};

[[nodiscard]] std::string hex(const Bytes& bytes);

}  // namespace vorn::soak
