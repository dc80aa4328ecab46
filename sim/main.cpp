// vornsim-unit: the simulated control unit on a pseudo-terminal. See README.md beside this file.

#include "sim/Options.h"
#include "sim/PtyServer.h"
#include "sim/SimUnit.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorn::sim;

    // Whoever started us owns the line's far end: when it dies, so do we.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        return 0;  // it died before the request took hold
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "vornsim-unit: %s\n\n%s", error.c_str(), usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    SimUnit unit(options->seed);
    unit.setBaud(options->baud);
    unit.setFault(options->fault);
    unit.forceEmulationFinal(options->emulationFinal);
    if (options->calibrationScenario) {
        unit.engine().setSteadyLoop(true);
        unit.engine().setThrottleScript(EngineModel::calibrationScript());
    }
    unit.engine().holdThrottle(options->throttle);
    unit.engine().setProbe(options->probe);

    PtyServer server(unit);
    server.setLinkPath(options->linkPath);
    if (!options->sentLogPath.empty() && !server.openSentLog(options->sentLogPath, error)) {
        std::fprintf(stderr, "vornsim-unit: %s\n", error.c_str());
        return 1;
    }
    if (!server.open(error)) {
        std::fprintf(stderr, "vornsim-unit: %s\n", error.c_str());
        return 1;
    }
    // The first line is the path of the tool's side; whoever started us waits for it.
    std::printf("%s\n", server.slavePath().c_str());
    std::fflush(stdout);
    if (options->verbose && options->fault.fault != Fault::None) {
        std::fprintf(stderr, "vornsim-unit: fault %s every %d after %d\n",
                     std::string(faultName(options->fault.fault)).c_str(), options->fault.every,
                     options->fault.after);
    }
    return server.run(!options->ignoreStdin, options->verbose);
}
