// Program entry: one copy at a time, the settings, the window, the link to the unit.

#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/StopSignals.h"
#include "app/Tool.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "ui/TForm2.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt prints a page of errors and aborts; say it in one line instead.
bool haveDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        std::fputs("tester-vornsim: no display to show the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("testerVorn"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tester VornSim"));
    // Ctrl+C and SIGTERM are taken over before anything can show a box: a stop that comes during
    // start-up ends the tool too, instead of the default death or a window that opens anyway.
    vorn::app::StopSignals stops;

    vorn::app::SingleInstance lock;
    if (lock.acquire() == vorn::app::SingleInstance::Outcome::AnotherCopyRuns)
        return 0;

    const QString workDir = QDir::currentPath();
    auto settings = vorn::app::Settings::load(QDir(workDir));

    vorn::link::QtSerialLine line;
    vorn::link::QtTimerFactory timers;
    vorn::link::QtClock clock;
    vorn::ui::TForm2 form;
    vorn::app::Tool tool(std::move(settings), line, timers, clock, form, workDir);
    // A stop closes any open box and the window the ordinary way, so DTR is lowered and the port
    // closed as with the close box.
    QObject::connect(&stops, &vorn::app::StopSignals::stopRequested, &tool, &vorn::app::Tool::stop);
    tool.FormCreate();
    // A stop that came during start-up, through a box's loop or not yet handled by any loop.
    if (stops.requested()) {
        tool.stop();
        return 0;
    }
    form.show();
    return QApplication::exec();
}
