/*
 * Builds the text a soak part prints at its end and holds a run's samples against its limits.
 * Figures and failures gather in a Report as the checks run, and text() lays them out: PASS stands
 * only while the list of failures is empty. The helpers turn the unit's stats line, a plan's step
 * counts and the spread of the samples into single figures, formatted through textf().
 */
#include "soak/Report.h"

#include "soak/UnitProcess.h"

#include <cstdarg>
#include <cstdio>

namespace vorn::soak {

std::string textf(const char* fmt, ...)
{
    // A text longer than 1023 characters is cut here, not refused.
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string Report::text() const
{
    std::string s = m_title + "\n";
    // The name and its colon fill 26 columns, so the figures line up with the word after "result:"
    // below.
    for (const auto& [what, figure] : m_lines)
        s += textf("  %-26s %s\n", (what + ":").c_str(), figure.c_str());
    if (m_failures.empty()) {
        s += "  result:                    PASS\n";
    } else {
        s += textf("  result:                    FAIL (%zu)\n", m_failures.size());
        for (const auto& f : m_failures)
            s += "    - " + f + "\n";
    }
    return s;
}

std::string faultsApplied(const std::string& statsLine)
{
    std::string s;
    for (const char* name : {"no-reply", "short-reply", "wrong-lead", "wrong-trail", "late-reply", "pause-in-reply",
                             "garbage", "hang-up"}) {
        // statValue() gives 0 for a missing name too, so a fault the line does not mention is left
        // out like one never applied.
        const auto n = statValue(statsLine, name);
        if (n == 0)
            continue;
        if (!s.empty())
            s += ' ';
        s += textf("%s=%llu", name, static_cast<unsigned long long>(n));
    }
    return s.empty() ? "none" : s;
}

std::string stepsTaken(const std::map<std::string, int>& steps)
{
    std::string s;
    int total = 0;
    for (const auto& [name, n] : steps) {
        s += textf("%s%s=%d", s.empty() ? "" : " ", name.c_str(), n);
        total += n;
    }
    // The total is known only after the loop, so it is put in front here.
    return textf("%d steps: ", total) + s;
}

std::string rssText(const Spread& kb)
{
    return textf("first %.1f MB, last %.1f MB, max %.1f MB", static_cast<double>(kb.first) / 1024.0,
                  static_cast<double>(kb.last) / 1024.0, static_cast<double>(kb.max) / 1024.0);
}

std::string fdText(const Spread& fds) { return textf("first %ld, last %ld, max %ld", fds.first, fds.last, fds.max); }

void checkResources(Report& report, const SampleSeries& series, double rssGrowthMb, int fdGrowth, double maxCpuShare)
{
    if (series.size() < 2) {
        report.fail("fewer than two samples of memory and descriptors");
        return;
    }
    const Spread rss = series.rssKb();
    const Spread fds = series.fds();
    // Samples are in kB: 2048 more at the end is 2.0 MB. Memory that shrank gives a negative
    // growth, which passes a limit of 0 or more.
    const double grewMb = static_cast<double>(rss.last - rss.first) / 1024.0;
    if (grewMb > rssGrowthMb)
        report.fail(textf("resident memory grew by %.1f MB (limit %.1f MB)", grewMb, rssGrowthMb));
    // Measured from the peak of the first half, not the first sample, so descriptors opened while
    // the run settles do not count as growth.
    if (fds.last - series.mostFdsFirstHalf() > fdGrowth)
        report.fail(textf("open descriptors grew to %ld from at most %ld in the first half (limit +%d)", fds.last,
                          series.mostFdsFirstHalf(), fdGrowth));
    if (series.cpuShare() > maxCpuShare)
        report.fail(textf("CPU share %.1f %% of one core (limit %.1f %%)", series.cpuShare() * 100, maxCpuShare * 100));
}

}  // namespace vorn::soak
