// The tool's start-up as the program runs it (one-copy lock, TESTER.INI, the window, the link
// opened and polling), ending at the first shown frame. It follows src/app/main.cpp step by step;
// only the stop-signal wiring is left out, a socket pair and two sigaction calls.

#include "FirstFrame.h"

#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/Tool.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    vorn::bench::markPhase("main");
    QApplication app(argc, argv);
    vorn::bench::markPhase("application");
    QApplication::setApplicationName(QStringLiteral("testerVorn"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tester VornSim"));
    vorn::bench::FirstFrameStamp stamp(app);

    vorn::app::SingleInstance lock;
    if (lock.acquire() == vorn::app::SingleInstance::Outcome::AnotherCopyRuns) {
        std::fputs("bench_start_tool: another copy holds the lock\n", stderr);
        return 2;
    }

    const QString workDir = QDir::currentPath();
    auto settings = vorn::app::Settings::load(QDir(workDir));
    vorn::bench::markPhase("lock-and-settings");

    vorn::link::QtSerialLine line;
    vorn::link::QtTimerFactory timers;
    vorn::link::QtClock clock;
    vorn::ui::MainWindow form;
    vorn::bench::markPhase("window-built");
    // The window comes up first; the other pages, the port and the folder after its first frame.
    vorn::app::Tool tool(std::move(settings), line, timers, clock, form, workDir, vorn::app::Tool::Start::WindowFirst);
    vorn::bench::markPhase("tool-wired");
    tool.FormCreate();
    vorn::bench::markPhase("FormCreate");
    form.show();
    vorn::bench::markPhase("show");
    return QApplication::exec();
}
