#pragma once
// The short report a soak part prints at its end: one figure a line, then what went wrong.

#include "soak/ProcStats.h"

#include <map>
#include <string>
#include <vector>

namespace vorn::soak {

class Report {
public:
    explicit Report(std::string title) : m_title(std::move(title)) {}

    void add(const std::string& what, const std::string& figure) { m_lines.emplace_back(what, figure); }
    void fail(const std::string& why) { m_failures.push_back(why); }
    void fail(const std::vector<std::string>& whys) { m_failures.insert(m_failures.end(), whys.begin(), whys.end()); }
    [[nodiscard]] bool passed() const { return m_failures.empty(); }
    [[nodiscard]] std::string text() const;

private:
    std::string m_title;
    std::vector<std::pair<std::string, std::string>> m_lines;
    std::vector<std::string> m_failures;
};

[[nodiscard]] std::string textf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "name=count" for every fault the unit applied at least once, from its stats line.
[[nodiscard]] std::string faultsApplied(const std::string& statsLine);
// "name×count" for the steps of a plan.
[[nodiscard]] std::string stepsTaken(const std::map<std::string, int>& steps);
// "first 41.2 MB, last 41.9 MB, max 42.0 MB" and the like.
[[nodiscard]] std::string rssText(const Spread& kb);
[[nodiscard]] std::string fdText(const Spread& fds);
// Checks a sample series against the limits and adds the failures to the report.
void checkResources(Report& report, const SampleSeries& series, double rssGrowthMb, int fdGrowth, double maxCpuShare);

}  // namespace vorn::soak
