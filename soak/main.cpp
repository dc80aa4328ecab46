// vorn-soak: the tool against the simulated unit while the unit's faults switch at random. See
// README.md beside this file.

#include "soak/InProcessSoak.h"
#include "soak/ProcessSoak.h"
#include "soak/Report.h"
#include "soak/SoakOptions.h"
#include "soak/Watchdog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Start-up, the close and the verdict together take well under this (the final reads are inside
// the run's calm end).
constexpr double kSetUpAndEndSeconds = 60;
// A stop: the window is closed already; the loop ends, the tool and the unit go.
constexpr double kStopSeconds = 10;

}  // namespace

int main(int argc, char** argv)
{
    using namespace vorn::soak;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(soakUsage().c_str(), stdout);
            return 0;
        }
    }
    std::string error;
    auto options = parseSoakOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "vorn-soak: %s\n\n%s", error.c_str(), soakUsage().c_str());
        return 2;
    }
    if (!options->seedGiven)
        options->seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1'000'000'000;
    if (options->unitProgram.isEmpty())
        options->unitProgram = QStringLiteral(VORNSIM_UNIT_PATH);
    if (options->toolProgram.isEmpty())
        options->toolProgram = QStringLiteral(TESTER_VORNSIM_PATH);

    const bool inProcess = options->part == SoakOptions::Part::InProcess;
    std::fprintf(stdout, "vorn-soak: %s part, %.0f s, seed %llu\n", inProcess ? "in-process" : "process",
                 options->durationMs / 1000.0, static_cast<unsigned long long>(options->seed));
    std::fflush(stdout);

    // Whatever happens, the run ends: a generous deadline for the whole run, then a few seconds for
    // the stop once the report is out.
    Watchdog watchdog;
    watchdog.arm(options->durationMs / 1000.0 + kSetUpAndEndSeconds,
                 textf("the run did not end within %.0f s of its planned %.0f s", kSetUpAndEndSeconds,
                       options->durationMs / 1000.0));

    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir runtime;  // the window's own runtime folder, private as Qt wants it
    if (inProcess) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    int result = 1;
    const auto run = [&](auto& part) {
        QObject::connect(&part, &std::remove_reference_t<decltype(part)>::done, app.get(), [&](bool passed) {
            result = passed ? 0 : 1;
            // exit(), not quit(): quit() first asks every window to close, and a window that
            // refuses would keep the loop running. The part has closed the window already (and
            // failed the run if it would not close).
            watchdog.arm(kStopSeconds, textf("the stop did not complete within %.0f s of the report "
                                             "(the event loop, the tool's or the harness's teardown)",
                                             kStopSeconds));
            QCoreApplication::exit(result);
        });
        if (!part.start(error)) {
            std::fprintf(stderr, "vorn-soak: %s\n", error.c_str());
            return;
        }
        QCoreApplication::exec();
    };
    if (inProcess) {
        InProcessSoak part(*options);
        run(part);
    } else {
        ProcessSoak part(*options);
        run(part);
    }
    app.reset();
    watchdog.disarm();
    return result;
}
