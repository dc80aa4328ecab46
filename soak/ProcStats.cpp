/*
 * Reads a process's memory, open descriptors and CPU time from /proc and boils a series of such
 * samples down to a few figures. sampleProcess() gathers the three parts one after another and
 * gives a sample only when all of them were read, so a process that ends in between yields nothing
 * rather than a half-filled sample. The series methods take the order in which samples were added
 * as the order of time, and give zeros when there are too few to compare.
 */
#include "soak/ProcStats.h"

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorn::soak {

namespace {

struct Rss {
    long all = -1, anon = -1, file = -1;
};

std::optional<Rss> rssOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    Rss r;
    // Matches the key at the start of the line only. stol skips the blanks after it and stops at
    // the unit, so "VmRSS:   5120 kB" gives 5120.
    const auto take = [&line](const char* key, long& out) {
        const std::size_t n = std::char_traits<char>::length(key);
        if (line.compare(0, n, key) == 0)
            out = std::stol(line.substr(n));
    };
    while (std::getline(status, line)) {
        take("VmRSS:", r.all);
        take("RssAnon:", r.anon);
        take("RssFile:", r.file);
    }
    // Still -1 when the file could not be opened or has no VmRSS line, as for a zombie.
    if (r.all < 0)
        return std::nullopt;
    return r;
}

std::optional<int> fdsOf(pid_t pid, std::string* targets)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    int n = 0;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        ++n;
        if (targets) {
            char buf[512];
            // readlink() writes no terminating null, so the string is built from the length. A
            // descriptor closed since it was listed still counts and shows as "?".
            const auto len = ::readlink((folder + "/" + e->d_name).c_str(), buf, sizeof buf - 1);
            found.emplace_back(len > 0 ? std::string(buf, static_cast<std::size_t>(len)) : std::string("?"));
        }
    }
    ::closedir(dir);
    if (targets) {
        // Sorted, so that the same set of targets gives the same text whatever numbers the
        // descriptors have.
        std::sort(found.begin(), found.end());
        for (const auto& t : found)
            *targets += (targets->empty() ? "" : " ") + t;
    }
    return n;
}

std::optional<double> cpuOf(pid_t pid)
{
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses; the fields follow the last ')'.
    const auto close = all.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Skips the ')' and the blank after it, so the first field read is the state, number 3.
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // After the name: state (3), ppid, pgrp, session, tty_nr, tpgid, flags, minflt, cminflt,
    // majflt, cmajflt, utime (14), stime (15).
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    // Clock ticks to seconds: at 100 ticks a second, 250 user and 50 system ticks give 3.0.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

template <typename Get>
Spread spreadOf(const std::vector<ProcSample>& samples, Get get)
{
    Spread s;
    if (samples.empty())
        return s;
    s.first = get(samples.front());
    s.last = get(samples.back());
    // Starts from the first sample and not from 0, so a series of -1, heap figures never filled
    // in, keeps -1 as its largest.
    s.max = s.first;
    for (const auto& x : samples)
        s.max = std::max(s.max, static_cast<long>(get(x)));
    return s;
}

}  // namespace

std::optional<ProcSample> sampleProcess(pid_t pid, double atSeconds, bool withTargets)
{
    std::string targets;
    const auto rss = rssOf(pid);
    const auto fds = fdsOf(pid, withTargets ? &targets : nullptr);
    const auto cpu = cpuOf(pid);
    if (!rss || !fds || !cpu)
        return std::nullopt;
    // heapKb keeps its -1 here, as /proc is not asked for malloc's count.
    ProcSample s;
    s.atSeconds = atSeconds;
    s.rssKb = rss->all;
    s.rssAnonKb = rss->anon;
    s.rssFileKb = rss->file;
    s.fds = *fds;
    s.cpuSeconds = *cpu;
    s.fdTargets = std::move(targets);
    return s;
}

bool SampleSeries::writeCsv(const std::string& path) const
{
    std::ofstream out(path);
    out << "seconds,rss_kb,rss_anon_kb,rss_file_kb,fds,cpu_seconds,heap_kb,fd_targets\n";
    for (const auto& s : m_samples)
        out << s.atSeconds << ',' << s.rssKb << ',' << s.rssAnonKb << ',' << s.rssFileKb << ',' << s.fds << ','
            << s.cpuSeconds << ',' << s.heapKb << ",\"" << s.fdTargets << "\"\n";
    // Also false when the file could not be opened, since the stream then stays failed.
    return static_cast<bool>(out);
}

Spread SampleSeries::rssKb() const
{
    return spreadOf(m_samples, [](const ProcSample& s) { return s.rssKb; });
}

Spread SampleSeries::rssAnonKb() const
{
    return spreadOf(m_samples, [](const ProcSample& s) { return s.rssAnonKb; });
}

Spread SampleSeries::heapKb() const
{
    return spreadOf(m_samples, [](const ProcSample& s) { return s.heapKb; });
}

long ownHeapInUseKb()
{
    const struct mallinfo2 m = ::mallinfo2();
    // Blocks in use inside the arenas plus those mapped on their own, bytes turned into kB.
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

Spread SampleSeries::fds() const
{
    return spreadOf(m_samples, [](const ProcSample& s) { return static_cast<long>(s.fds); });
}

long SampleSeries::mostFdsFirstHalf() const
{
    long most = 0;
    // Rounded up, so the middle sample belongs to this half: of 5 samples, 0 to 2 are looked at,
    // and a single one is not left out.
    for (std::size_t i = 0; i < (m_samples.size() + 1) / 2; ++i)
        most = std::max(most, static_cast<long>(m_samples[i].fds));
    return most;
}

double SampleSeries::rssGrowthKbPerMinuteLateHalf() const
{
    if (m_samples.size() < 3)
        return 0;
    // Of 5 samples this is number 2. If it was taken at 60 s, the last at 180 s, and memory rose
    // 3000 kB between them, the result is 1500.
    const ProcSample& mid = m_samples[m_samples.size() / 2];
    const ProcSample& last = m_samples.back();
    const double minutes = (last.atSeconds - mid.atSeconds) / 60.0;
    return minutes > 0 ? static_cast<double>(last.rssKb - mid.rssKb) / minutes : 0;
}

double SampleSeries::cpuShare() const
{
    if (m_samples.size() < 2)
        return 0;
    const double wall = m_samples.back().atSeconds - m_samples.front().atSeconds;
    // 1.5 CPU seconds over 30 s give 0.05; several busy threads can bring it above 1.
    return wall > 0 ? (m_samples.back().cpuSeconds - m_samples.front().cpuSeconds) / wall : 0;
}

}  // namespace vorn::soak
