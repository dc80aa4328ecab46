#pragma once
// The command line of vorn-soak.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::soak {

struct SoakOptions {
    enum class Part { Process, InProcess };
    Part part = Part::Process;
    int durationMs = 600'000;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    QString unitProgram;
    QString toolProgram;
    bool keep = false;  // keep the working folder (logs, the unit's record of replies)
    int pixmapCacheKb = -1;  // in process: the limit of Qt's pixmap cache; -1 leaves Qt's own

    // Limits: a run that passes one of them fails.
    double rssGrowthMb = -1;    // last sample against the first; -1: rssGrowthLimitMb()'s scale
    int fdGrowth = 2;           // last sample against the most in the first half
    double maxCpuShare = 0.05;  // of one core, from the first sample to the last
    int maxStderrLines = 50;    // the tool's standard error over the whole run

    // The memory a run may gain, scaled to its length: Qt's cache of the pictures the style draws
    // fills over minutes (up to 10 MB), so a short run must stay within a little.
    [[nodiscard]] double rssGrowthLimitMb() const;
};

// Parses the arguments after the program name; nothing (and why) on an error.
[[nodiscard]] std::optional<SoakOptions> parseSoakOptions(const std::vector<std::string>& args, std::string& error);
[[nodiscard]] std::string soakUsage();

}  // namespace vorn::soak
