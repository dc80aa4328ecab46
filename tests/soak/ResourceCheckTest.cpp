// How the soak judges its samples of memory, descriptors and CPU time.

#include "soak/ProcStats.h"
#include "soak/Report.h"

#include <gtest/gtest.h>

using namespace vorn::soak;

namespace {

// One sample every 5 s; rss in MB, CPU seconds used so far.
SampleSeries series(std::initializer_list<std::tuple<double, int, double>> rssFdsCpu)
{
    SampleSeries s;
    // Times are made up, 5 s apart and starting at 5, so rates follow from the position in the
    // list: 1.0 CPU seconds more per sample is a share of 0.2.
    double at = 5;
    for (const auto& [mb, fds, cpu] : rssFdsCpu) {
        ProcSample p;
        p.atSeconds = at;
        p.rssKb = static_cast<long>(mb * 1024);
        p.fds = fds;
        p.cpuSeconds = cpu;
        s.add(p);
        at += 5;
    }
    return s;
}

}  // namespace

TEST(ResourceCheck, PassesSteadyFiguresAndNamesEachLimitThatWasPassed)
{
    const struct {
        const char* what;
        SampleSeries samples;
        // How many limits the samples pass, not just whether any was; the report has to give this
        // number.
        std::size_t failures;
    } cases[] = {
        {"steady", series({{30, 12, 0.0}, {31, 12, 0.1}, {31, 12, 0.2}, {31, 12, 0.3}}), 0},
        {"the port closed at the first sample", series({{30, 10, 0.0}, {31, 12, 0.1}, {31, 12, 0.2}, {31, 12, 0.3}}), 0},
        {"a descriptor a sample",
         series({{30, 12, 0.0}, {30, 13, 0.1}, {30, 14, 0.2}, {30, 15, 0.3}, {30, 16, 0.4}, {30, 17, 0.5}, {30, 18, 0.6},
                 {30, 19, 0.7}}),
         1},
        {"17 MB more", series({{30, 12, 0.0}, {35, 12, 0.1}, {40, 12, 0.2}, {47, 12, 0.3}}), 1},
        {"a spinning loop", series({{30, 12, 0.0}, {30, 12, 5.0}, {30, 12, 10.0}}), 1},
        {"all three", series({{30, 12, 0.0}, {40, 15, 5.0}, {50, 18, 10.0}}), 3},
    };
    for (const auto& c : cases) {
        Report r("test");
        // The limits are 16 MB of growth, 2 descriptors and a CPU share of 0.25. Going from 10 to
        // 12 descriptors just stays within them, 30 to 47 MB does not, and 5 CPU seconds in 5 s is
        // a share of 1.0.
        checkResources(r, c.samples, 16, 2, 0.25);
        EXPECT_EQ(r.passed(), c.failures == 0) << c.what << "\n" << r.text();
        const std::string verdict = c.failures ? "FAIL (" + std::to_string(c.failures) + ")" : std::string("PASS");
        EXPECT_NE(r.text().find(verdict), std::string::npos) << c.what << "\n" << r.text();
    }
}

TEST(ResourceCheck, TooFewSamplesIsAFailureNotAPass)
{
    Report r("test");
    // A single sample spans no time, so neither growth nor CPU share can be worked out from it.
    checkResources(r, series({{30, 12, 0.0}}), 16, 2, 0.25);
    EXPECT_FALSE(r.passed());
}

TEST(ResourceCheck, GrowthIsMeasuredOverTheSecondHalf)
{
    // 1 MB a minute from the middle on, nothing before.
    const SampleSeries s = series({{30, 12, 0}, {30, 12, 0}, {30, 12, 0}, {30 + 1.0 / 12, 12, 0}, {30 + 2.0 / 12, 12, 0}});
    // The last three samples go from 30720 to 30890 kB in 10 s, which is 1020 kB a minute; the
    // tolerance covers the fractions cut off in series(). Measured over all 20 s it would be only
    // 510.
    EXPECT_NEAR(s.rssGrowthKbPerMinuteLateHalf(), 1024.0, 10.0);
    // One CPU second in every five.
    EXPECT_NEAR(series({{30, 12, 0.0}, {30, 12, 1.0}, {30, 12, 2.0}}).cpuShare(), 0.2, 1e-9);
}
