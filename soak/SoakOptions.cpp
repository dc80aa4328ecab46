/*
 * Turns the command line of the soak into a SoakOptions, or into one message saying why it cannot.
 * parseSoakOptions() walks the arguments once, and each option that needs a value takes the
 * argument after it. The first error ends the parse, and what concerns the run as a whole, the
 * part and the shortest length, is checked after the last argument. Options not given keep the
 * defaults of the struct, so the defaults named in the usage text must be changed together with
 * those.
 */
#include "soak/SoakOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vorn::soak {

std::string soakUsage()
{
    return "Usage: vorn-soak --part process|inprocess [--minutes M | --seconds S] [options]\n"
           "\n"
           "Runs the tool against the simulated unit while the unit's faults switch at random.\n"
           "  process    the real program (offscreen), clicked through its test driver: still running\n"
           "             and polling at the end, its count of accepted poll replies, the boxes it showed,\n"
           "             the close question, its end, memory, descriptors, CPU share, standard error\n"
           "  inprocess  the tool's objects in this process, with the read buttons and \"zapisz\"\n"
           "             clicked now and then: every reply the tool accepted is the unit's next whole\n"
           "             one, every register written is read back, the close question as expected\n"
           "\n"
           "Options:\n"
           "  --minutes M          how long (default 10; fractions allowed)\n"
           "  --seconds S          how long, in seconds\n"
           "  --seed N             the seed of the fault plan and the unit (default: from the clock)\n"
           "  --unit PATH          vornsim-unit (default: the one built beside this program)\n"
           "  --tool PATH          tester-vornsim (default: the one built beside this program)\n"
           "  --keep               keep the working folder and print where it is\n"
           "  --pixmap-cache-kb N  inprocess: the limit of Qt's pixmap cache (Qt's own: 10240 kB);\n"
           "                       a small one tells the style's cached pictures from a leak\n"
           "  --rss-growth-mb X    fail when resident memory grew more than X MB\n"
           "                       (default: 2 MB and 1.5 MB a minute of the run, at most 16 MB)\n"
           "  --fd-growth N        fail when open descriptors grew by more than N (default 2)\n"
           "  --max-cpu-share X    fail above X of one core (default 0.05)\n"
           "  --max-stderr-lines N fail when the tool wrote more lines to standard error (default 50)\n";
}

double SoakOptions::rssGrowthLimitMb() const
{
    // Negative means not given. The parser refuses negative numbers, so a limit from the command
    // line, 0 included, wins over the scale.
    if (rssGrowthMb >= 0)
        return rssGrowthMb;
    // One minute allows 2 + 1.5 = 3.5 MB; the default ten minutes would give 17 MB and are held to
    // 16.
    return std::min(16.0, 2.0 + 1.5 * durationMs / 60'000.0);
}

namespace {

bool toDouble(const std::string& s, double& out)
{
    // std::stod throws on text that is no number and on one out of range; both end as false. It
    // also stops quietly at the first character it cannot use and accepts "inf" and "nan", so the
    // length used and the finiteness are checked as well.
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out) && out >= 0;
    } catch (...) {
        return false;
    }
}

bool toUnsigned(const std::string& s, std::uint64_t& out)
{
    // from_chars takes no sign and no leading space for an unsigned number, and reports one too
    // large for 64 bits as an error. The end pointer must reach the end of the text, so "12x" is
    // refused.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

}  // namespace

std::optional<SoakOptions> parseSoakOptions(const std::vector<std::string>& args, std::string& error)
{
    SoakOptions o;
    bool partGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A reference to the option itself: it still names the option in messages after value()
        // has moved i on.
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // Whatever stands there is the value, even a word that begins with "--".
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        double d = 0;
        std::uint64_t u = 0;
        if (a == "--part") {
            if (!value(v))
                return std::nullopt;
            if (v == "process")
                o.part = SoakOptions::Part::Process;
            else if (v == "inprocess")
                o.part = SoakOptions::Part::InProcess;
            else {
                error = "--part is process or inprocess, not " + v;
                return std::nullopt;
            }
            partGiven = true;
        } else if (a == "--minutes" || a == "--seconds") {
            // A missing value also ends here, and this message replaces the one value() wrote.
            if (!value(v) || !toDouble(v, d) || d <= 0) {
                error = a + " needs a positive number";
                return std::nullopt;
            }
            // The factor makes milliseconds of either unit: --minutes 0.5 gives 30000, --seconds
            // 90 gives 90000. If both options are given, the later one wins.
            o.durationMs = static_cast<int>(d * (a == "--minutes" ? 60'000 : 1'000));
        } else if (a == "--seed") {
            if (!value(v) || !toUnsigned(v, u)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.seed = u;
            // Kept apart from the seed, so that --seed 0 can be told from no seed at all.
            o.seedGiven = true;
        } else if (a == "--unit" || a == "--tool") {
            if (!value(v))
                return std::nullopt;
            (a == "--unit" ? o.unitProgram : o.toolProgram) = QString::fromStdString(v);
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--rss-growth-mb" || a == "--max-cpu-share") {
            if (!value(v) || !toDouble(v, d)) {
                error = a + " needs a number";
                return std::nullopt;
            }
            (a == "--rss-growth-mb" ? o.rssGrowthMb : o.maxCpuShare) = d;
        } else if (a == "--pixmap-cache-kb") {
            // The upper bound keeps the value well inside an int for the cast below.
            if (!value(v) || !toUnsigned(v, u) || u > 1'000'000) {
                error = a + " needs a whole number";
                return std::nullopt;
            }
            o.pixmapCacheKb = static_cast<int>(u);
        } else if (a == "--fd-growth" || a == "--max-stderr-lines") {
            if (!value(v) || !toUnsigned(v, u) || u > 1'000'000) {
                error = a + " needs a whole number";
                return std::nullopt;
            }
            (a == "--fd-growth" ? o.fdGrowth : o.maxStderrLines) = static_cast<int>(u);
        } else {
            error = "unknown option: " + a;
            return std::nullopt;
        }
    }
    // Checked only after the loop, so --part may stand anywhere among the options.
    if (!partGiven) {
        error = "--part is missing";
        return std::nullopt;
    }
    // Compared after the conversion to milliseconds: --seconds 14.9 gives 14900 and is refused, 15
    // just passes.
    if (o.durationMs < 15'000) {
        error = "a run takes at least 15 s (the calm end alone takes 12)";
        return std::nullopt;
    }
    return o;
}

}  // namespace vorn::soak
