#pragma once
// What /proc says about a process: resident memory, open descriptors, CPU time used. Sampled
// every few seconds during a soak; the figures of a run are the first, last and largest sample.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::soak {

struct ProcSample {
    double atSeconds = 0;   // since the soak began
    long rssKb = 0;         // VmRSS
    long rssAnonKb = 0;     // RssAnon: the process's own memory (heap, stacks, images)
    long rssFileKb = 0;     // RssFile: pages of the program and its libraries it has touched
    int fds = 0;            // entries of /proc/PID/fd
    double cpuSeconds = 0;  // user + system
    std::string fdTargets;  // what the descriptors are, when asked for
    long heapKb = -1;       // heap in use (malloc's own count), for this process only
};

// The heap this process has in use, by malloc's own count (allocated, not yet freed).
[[nodiscard]] long ownHeapInUseKb();

// One sample of `pid`, or nothing when the process is gone.
[[nodiscard]] std::optional<ProcSample> sampleProcess(pid_t pid, double atSeconds, bool withTargets = false);

struct Spread {
    long first = 0;
    long last = 0;
    long max = 0;
};

class SampleSeries {
public:
    void add(const ProcSample& s) { m_samples.push_back(s); }
    [[nodiscard]] bool empty() const { return m_samples.empty(); }
    [[nodiscard]] std::size_t size() const { return m_samples.size(); }
    [[nodiscard]] Spread rssKb() const;
    [[nodiscard]] Spread rssAnonKb() const;
    [[nodiscard]] Spread fds() const;
    // The most descriptors open at any sample of the first half: what the last sample is held
    // against, so that a port that happened to be closed at the first sample is no growth.
    [[nodiscard]] long mostFdsFirstHalf() const;
    [[nodiscard]] Spread heapKb() const;
    // How fast resident memory grew over the second half of the run, in kB a minute.
    [[nodiscard]] double rssGrowthKbPerMinuteLateHalf() const;
    // CPU time used between the first and the last sample over the wall time between them.
    [[nodiscard]] double cpuShare() const;
    [[nodiscard]] const std::vector<ProcSample>& samples() const { return m_samples; }
    // The samples as CSV: seconds, kB (all, anonymous, file), descriptors, CPU seconds, heap kB,
    // descriptor targets.
    bool writeCsv(const std::string& path) const;

private:
    std::vector<ProcSample> m_samples;
};

}  // namespace vorn::soak
