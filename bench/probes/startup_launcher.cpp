// Starts two or more programs in turn, many times, and compares the first with each other: the time from just before fork()
// to the first frame each program stamps ("frame <ns>" on its standard output, CLOCK_MONOTONIC),
// the time to its exit, and its peak resident size (ru_maxrss from wait4).
//
//   bench_startup RUNS WARMUP NAME PROGRAM NAME PROGRAM [NAME PROGRAM ...]
//
// The runs alternate between the programs, and the order within a round turns round every round,
// so a change of load on the machine falls on all alike. Programs run in the current folder with
// the current environment; their standard error goes to ours. Prints a table with medians, and one
// line "ratio time=<x> rss=<y>" (first program over second), and for a third program and on one
// line "ratio_<name> time=<x> rss=<y>" (first over that one). With VORN_BENCH_PHASES set, the
// programs mark their start-up steps on standard error, each run's marks preceded by
// "phase fork <ns> <name>".

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace vorn::bench {

[[nodiscard]] long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Run {
    double frameMs = 0;
    double exitMs = 0;
    long maxRssKb = 0;
    long hwmAtFrameKb = 0;
};

struct Program {
    std::string name;
    std::string path;
    std::vector<Run> runs;
};

// One start of the program; false (and why) when it did not stamp a frame or did not end well.
bool runOnce(const Program& p, Run& out, std::string& error)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) {
        error = "pipe failed";
        return false;
    }
    const long long start = monotonicNs();
    // The start of the program's own phase marks (see FirstFrame.h), when they are asked for.
    if (std::getenv("VORN_BENCH_PHASES"))
        std::fprintf(stderr, "phase fork %lld %s\n", start, p.name.c_str());
    const pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        dup2(pipeFd[1], STDOUT_FILENO);
        close(pipeFd[0]);
        close(pipeFd[1]);
        execl(p.path.c_str(), p.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFd[1]);
    std::string output;
    char buf[512];
    for (;;) {
        const ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n > 0)
            output.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeFd[0]);
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) {
        error = "wait4 failed";
        return false;
    }
    const long long end = monotonicNs();
    long long frame = 0;
    long hwm = 0;
    if (std::sscanf(output.c_str(), "frame %lld\nhwm %ld", &frame, &hwm) != 2 || frame < start) {
        error = p.name + " printed no frame stamp: \"" + output + "\"";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = p.name + " did not end with exit code 0";
        return false;
    }
    out.frameMs = static_cast<double>(frame - start) / 1e6;
    out.exitMs = static_cast<double>(end - start) / 1e6;
    out.maxRssKb = ru.ru_maxrss;
    out.hwmAtFrameKb = hwm;
    return true;
}

template <typename F>
[[nodiscard]] double median(const std::vector<Run>& runs, F field)
{
    std::vector<double> v;
    for (const auto& r : runs)
        v.push_back(static_cast<double>(field(r)));
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    const auto n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename F>
[[nodiscard]] double least(const std::vector<Run>& runs, F field)
{
    double m = 1e300;
    for (const auto& r : runs)
        m = std::min(m, static_cast<double>(field(r)));
    return m;
}

}  // namespace vorn::bench

int main(int argc, char** argv)
{
    using namespace vorn::bench;
    if (argc < 7 || argc % 2 == 0) {
        std::fputs("usage: bench_startup RUNS WARMUP NAME PROGRAM NAME PROGRAM [NAME PROGRAM ...]\n", stderr);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    std::vector<Program> programs;
    for (int a = 3; a + 1 < argc; a += 2)
        programs.push_back({argv[a], argv[a + 1], {}});
    const std::size_t count = programs.size();
    if (runs < 1 || warmup < 0) {
        std::fputs("bench_startup: RUNS must be at least 1, WARMUP at least 0\n", stderr);
        return 2;
    }

    for (int round = 0; round < warmup + runs; ++round) {
        for (std::size_t k = 0; k < count; ++k) {
            Program& p = programs[round % 2 ? count - 1 - k : k];
            Run r;
            std::string error;
            if (!runOnce(p, r, error)) {
                std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
                return 1;
            }
            if (round >= warmup)
                p.runs.push_back(r);
        }
    }

    const auto frame = [](const Run& r) { return r.frameMs; };
    const auto exitT = [](const Run& r) { return r.exitMs; };
    const auto rss = [](const Run& r) { return r.maxRssKb; };
    const auto hwm = [](const Run& r) { return r.hwmAtFrameKb; };
    std::printf("%-10s %6s %14s %12s %14s %14s %16s\n", "program", "runs", "first frame ms", "(fastest)",
                "to exit ms", "max RSS kB", "VmHWM@frame kB");
    for (const auto& p : programs)
        std::printf("%-10s %6zu %14.1f %12.1f %14.1f %14.0f %16.0f\n", p.name.c_str(), p.runs.size(),
                    median(p.runs, frame), least(p.runs, frame), median(p.runs, exitT), median(p.runs, rss),
                    median(p.runs, hwm));
    for (std::size_t k = 1; k < count; ++k)
        std::printf("%s%s time=%.2f rss=%.2f\n", k == 1 ? "ratio" : "ratio_", k == 1 ? "" : programs[k].name.c_str(),
                    median(programs[0].runs, frame) / median(programs[k].runs, frame),
                    median(programs[0].runs, rss) / median(programs[k].runs, rss));
    return 0;
}
