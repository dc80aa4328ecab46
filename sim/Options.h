#pragma once
// The command line of vornsim-unit, and the control commands it reads on standard input.

#include "sim/EngineModel.h"
#include "sim/Faults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::sim {

struct Options {
    std::uint64_t seed = 1;
    int baud = 9600;
    FaultSettings fault;
    std::optional<std::uint8_t> emulationFinal;
    // "calibration": the steady loop and the throttle script of EngineModel::calibrationScript().
    bool calibrationScenario = false;
    std::optional<double> throttle;  // held at this TPS count
    ProbeBehaviour probe;
    std::string linkPath;     // a symbolic link kept pointing at the current line; empty for none
    std::string sentLogPath;  // where each reply is written down once it has gone out; empty for none
    bool ignoreStdin = false;
    bool verbose = false;
    bool help = false;
};

// Parses the arguments after the program name. On an error returns nullopt and says why.
[[nodiscard]] std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
[[nodiscard]] std::string usageText();

// One control command: "fault NAME [EVERY [AFTER]]", "throttle N|sweep|script",
// "probe LAG_MS [BIAS_MV]", "replug", "stats" or "quit".
struct ControlCommand {
    enum class Kind { Fault, Throttle, Probe, Replug, Stats, Quit };
    enum class ThrottleMode { Held, Sweep, Script };
    Kind kind = Kind::Stats;
    FaultSettings fault;  // for Kind::Fault; delays are kept from the current settings
    ThrottleMode throttleMode = ThrottleMode::Held;
    double throttle = 0;   // for ThrottleMode::Held
    ProbeBehaviour probe;  // for Kind::Probe
};
[[nodiscard]] std::optional<ControlCommand> parseControl(std::string_view line, const FaultSettings& current,
                                                         std::string& error);

}  // namespace vorn::sim
