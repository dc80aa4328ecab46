/*
 * Turns text into checked settings: the program's arguments into an Options, and one line of
 * standard input into a ControlCommand. Both parsers work on string views and send numbers through
 * the same range check, so a value is either wholly valid or refused. On the first error they fill
 * in the message and return nullopt, so a caller never gets a half-filled result. Nothing is
 * applied here: PtyServer acts on a ControlCommand once it is returned, and the only state that
 * flows in is the fault settings in force.
 */
#include "sim/Options.h"

#include <charconv>
#include <cstdint>

namespace vorn::sim {

namespace {

// Both limits are inclusive. `out` is written only on success, so a caller's preset survives a
// refusal.
bool toNumber(std::string_view text, std::int64_t lo, std::int64_t hi, std::int64_t& out)
{
    std::int64_t v = 0;
    const auto* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character that is no digit, so comparing p with end is what
    // refuses "12x". Empty text, a leading blank or plus sign, and a number too large for 64 bits
    // are refused through ec.
    if (ec != std::errc() || p != end || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// The same four codes are spelled out in the usage text and in the error of --emulation-final; a
// change here must be made there too.
bool isFinalCode(std::int64_t v) { return v == 5 || v == 7 || v == 10 || v == 21; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words are views into `line`, not copies, so they may be used only while the text behind it
// lives. Carriage return counts as blank, so a line ending in CR LF yields the same words as one
// ending in LF.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        // After trailing blanks the second scan finds nothing and start equals i; without this
        // test "stats " would yield an extra empty word and no longer match a one-word command.
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

// Defaults and limits are typed out as plain text, so they must be kept in step with the
// initialisers in the headers and the ranges in parseOptions. The 1.04 ms follows from 8N1 sending
// ten bits a byte: 10 / 9600 s.
std::string usageText()
{
    return "Usage: vornsim-unit [options]\n"
           "\n"
           "Serves a simulated lambda control unit on a new pseudo-terminal. The first line on\n"
           "standard output is the path of the tool's side (for example /dev/pts/7): open it as the\n"
           "serial port. The unit runs until SIGINT or SIGTERM, until standard input closes (unless\n"
           "--ignore-stdin), or until its parent process dies.\n"
           "\n"
           "Options:\n"
           "  --seed N             seed of the engine, the dice and the garbage (default 1)\n"
           "  --baud N             pace replies like an 8N1 line of N baud (default 9600,\n"
           "                       about 1.04 ms a byte); 0 sends each reply at once\n"
           "  --fault NAME         spoil replies: none, no-reply, short-reply, wrong-lead,\n"
           "                       wrong-trail, late-reply, pause-in-reply, garbage, hang-up\n"
           "  --fault-every N      spoil every N-th reply only (default 1: all)\n"
           "  --fault-after N      let N replies go out sound first (default 0)\n"
           "  --late-ms N          delay before the first byte of a late reply (default 120)\n"
           "  --pause-ms N         silence in the middle of a paused reply (default 300)\n"
           "  --emulation-final C  end every lambda emulation with code C (5, 7, 10 or 21)\n"
           "  --scenario NAME      calibration: a steady engine whose stepper settles around a\n"
           "                       known position in each regime (45, 75, 110, 150) while the\n"
           "                       lambda switches, and a throttle that is released for 30 s,\n"
           "                       pressed fully for 8 s, then held in small, large and maximum\n"
           "                       load for 30 s each, over and over\n"
           "  --throttle N         hold the throttle at TPS count N (0..255) instead\n"
           "  --probe-lag-ms N     a lazy probe: its voltage follows the mixture with a lag of N ms\n"
           "  --probe-bias-mv N    a biased probe: N millivolts (-1000..1000) on every reading\n"
           "  --link PATH          keep a symbolic link PATH pointing at the current line: it\n"
           "                       goes with a hang-up and points at the new line after a replug\n"
           "  --sent-log FILE      write each reply to FILE once its last byte has gone out:\n"
           "                       'MS KIND STATE HEX', KIND poll, config or diag, STATE whole\n"
           "                       or the fault that spoilt it\n"
           "  --ignore-stdin       neither read commands from standard input nor end when it closes\n"
           "  --verbose            log the bytes in and out on standard error\n"
           "  --help               this text\n"
           "\n"
           "Commands on standard input, one per line, each answered by one line on standard output:\n"
           "  fault NAME [EVERY [AFTER]]   switch a fault on (or off with 'fault none')\n"
           "  throttle N|sweep|script      hold the throttle at TPS count N, or sweep, or script\n"
           "  probe LAG_MS [BIAS_MV]       the probe's lag and bias (probe 0 0: a healthy probe)\n"
           "  replug                       a new line takes the place of the old one (after a\n"
           "                               hang-up, or pulling a live one); answers its path\n"
           "  stats                        counters: frames understood, replies sent, faults applied\n"
           "  quit                         end\n";
}

// Options may come in any order, since each sets only its own field; when one is repeated, the
// last wins.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        bool hasValue = false;
        // Splits at the first '=' only, so "--link=/tmp/a=b" gives the name "--link" and the value
        // "/tmp/a=b". Short forms such as -v are not split.
        if (const auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Takes the value after '=' if there was one, else the next argument, and moves i past it
        // so the loop does not read it as an option. That argument is taken whatever it starts
        // with, which lets "--probe-bias-mv -50" work.
        const auto needValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size()) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        const auto number = [&](std::int64_t lo, std::int64_t hi, std::int64_t& out) -> bool {
            if (!needValue())
                return false;
            if (!toNumber(value, lo, hi, out)) {
                error = std::string(arg) + ": not a whole number from " + std::to_string(lo) + " to "
                    + std::to_string(hi) + ": " + std::string(value);
                return false;
            }
            return true;
        };
        std::int64_t n = 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still ends in an
            // error.
            o.help = true;
        } else if (arg == "--seed") {
            // toNumber works in signed 64 bits, so the upper half of the unsigned seed range
            // cannot be given.
            if (!number(0, INT64_MAX, n))
                return std::nullopt;
            o.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--baud") {
            if (!number(0, 4'000'000, n))
                return std::nullopt;
            o.baud = static_cast<int>(n);
        } else if (arg == "--fault") {
            if (!needValue())
                return std::nullopt;
            const auto f = faultFromName(value);
            if (!f) {
                error = "unknown fault: " + std::string(value);
                return std::nullopt;
            }
            o.fault.fault = *f;
        } else if (arg == "--fault-every") {
            if (!number(1, 1'000'000, n))
                return std::nullopt;
            o.fault.every = static_cast<int>(n);
        } else if (arg == "--fault-after") {
            // The limit of 1,000,000,000 stays below 2,147,483,647, so the cast to a 32-bit int
            // loses nothing.
            if (!number(0, 1'000'000'000, n))
                return std::nullopt;
            o.fault.after = static_cast<int>(n);
        } else if (arg == "--late-ms") {
            if (!number(0, 60'000, n))
                return std::nullopt;
            // Given in milliseconds, stored in Micros: 120 becomes 120,000.
            o.fault.lateDelay = n * kMillisecond;
        } else if (arg == "--pause-ms") {
            if (!number(0, 60'000, n))
                return std::nullopt;
            o.fault.pause = n * kMillisecond;
        } else if (arg == "--emulation-final") {
            if (!number(0, 127, n))
                return std::nullopt;
            // The range above only makes sure the value fits its byte; this picks out the real
            // codes. So 200 fails with the range message and 6 with this one.
            if (!isFinalCode(n)) {
                error = "--emulation-final: a final code is 5, 7, 10 or 21";
                return std::nullopt;
            }
            o.emulationFinal = static_cast<std::uint8_t>(n);
        } else if (arg == "--scenario") {
            if (!needValue())
                return std::nullopt;
            if (value != "calibration") {
                error = "unknown scenario: " + std::string(value) + " (there is: calibration)";
                return std::nullopt;
            }
            o.calibrationScenario = true;
        } else if (arg == "--throttle") {
            if (!number(0, 255, n))
                return std::nullopt;
            // An optional, so that a throttle held at 0 differs from no --throttle at all.
            o.throttle = static_cast<double>(n);
        } else if (arg == "--probe-lag-ms") {
            if (!number(0, 10'000, n))
                return std::nullopt;
            o.probe.lagMs = static_cast<int>(n);
        } else if (arg == "--probe-bias-mv") {
            if (!number(-1000, 1000, n))
                return std::nullopt;
            o.probe.biasMillivolts = static_cast<int>(n);
        } else if (arg == "--link" || arg == "--sent-log") {
            if (!needValue())
                return std::nullopt;
            // Reached by "--link=" or an empty argument. An empty path in Options means the
            // feature is off, so it cannot also stand for a request.
            if (value.empty()) {
                error = std::string(arg) + " needs a path";
                return std::nullopt;
            }
            (arg == "--link" ? o.linkPath : o.sentLogPath) = std::string(value);
        } else if (arg == "--ignore-stdin") {
            o.ignoreStdin = true;
        } else if (arg == "--verbose" || arg == "-v") {
            o.verbose = true;
        } else {
            // Quotes args[i], not arg, so that "--foo=3" is reported whole; no value was taken on
            // this branch, so i still points at the option.
            error = "unknown option: " + std::string(args[i]);
            return std::nullopt;
        }
    }
    return o;
}

// A form matches only with its exact number of words, so "stats now" or a bare "throttle" falls
// through to the unknown command at the end. `current` is read only by the fault command.
std::optional<ControlCommand> parseControl(std::string_view line, const FaultSettings& current, std::string& error)
{
    const auto w = words(line);
    if (w.empty()) {
        error = "empty command";
        return std::nullopt;
    }
    ControlCommand c;
    if (w[0] == "stats" && w.size() == 1) {
        c.kind = ControlCommand::Kind::Stats;
        return c;
    }
    if (w[0] == "replug" && w.size() == 1) {
        c.kind = ControlCommand::Kind::Replug;
        return c;
    }
    if (w[0] == "quit" && w.size() == 1) {
        c.kind = ControlCommand::Kind::Quit;
        return c;
    }
    if (w[0] == "throttle" && w.size() == 2) {
        c.kind = ControlCommand::Kind::Throttle;
        std::int64_t n = 0;
        if (w[1] == "sweep") {
            c.throttleMode = ControlCommand::ThrottleMode::Sweep;
        } else if (w[1] == "script") {
            // The two words are tried before the number. A number needs no mode set, because a
            // ControlCommand starts out as Held.
            c.throttleMode = ControlCommand::ThrottleMode::Script;
        } else if (toNumber(w[1], 0, 255, n)) {
            c.throttle = static_cast<double>(n);
        } else {
            error = "throttle: a TPS count from 0 to 255, sweep or script";
            return std::nullopt;
        }
        return c;
    }
    if (w[0] == "probe" && (w.size() == 2 || w.size() == 3)) {
        c.kind = ControlCommand::Kind::Probe;
        std::int64_t lag = 0, bias = 0;
        // The word count is tested before w[2] is touched. Without a third word bias stays 0, so
        // "probe 50" also clears a bias set earlier.
        if (!toNumber(w[1], 0, 10'000, lag) || (w.size() == 3 && !toNumber(w[2], -1000, 1000, bias))) {
            error = "probe: LAG_MS from 0 to 10000, BIAS_MV from -1000 to 1000";
            return std::nullopt;
        }
        // The braces fill by position, so lag must stay ahead of bias here as in ProbeBehaviour.
        c.probe = {static_cast<int>(lag), static_cast<int>(bias)};
        return c;
    }
    if (w[0] == "fault" && w.size() >= 2 && w.size() <= 4) {
        const auto f = faultFromName(w[1]);
        if (!f) {
            error = "unknown fault: " + std::string(w[1]);
            return std::nullopt;
        }
        c.kind = ControlCommand::Kind::Fault;
        // Copying the current settings keeps the late delay and the pause, which this command
        // cannot set. EVERY and AFTER are then reset, so "fault garbage" after "fault garbage 3
        // 10" spoils every reply from the first on.
        c.fault = current;
        c.fault.fault = *f;
        c.fault.every = 1;
        c.fault.after = 0;
        std::int64_t n = 0;
        if (w.size() >= 3) {
            if (!toNumber(w[2], 1, 1'000'000, n)) {
                error = "fault: EVERY is a whole number from 1";
                return std::nullopt;
            }
            c.fault.every = static_cast<int>(n);
        }
        // Four words have already passed through the EVERY step above, so "fault garbage 3 10"
        // ends with every 3 and after 10.
        if (w.size() == 4) {
            if (!toNumber(w[3], 0, 1'000'000'000, n)) {
                error = "fault: AFTER is a whole number from 0";
                return std::nullopt;
            }
            c.fault.after = static_cast<int>(n);
        }
        return c;
    }
    error = "unknown command: " + std::string(line);
    return std::nullopt;
}

}  // namespace vorn::sim
