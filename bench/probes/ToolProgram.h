#pragma once
// The tool as src/app/main.cpp builds and runs it, for the probes that must measure the real
// program with something added (a page brought to the front, say): Qt's translation, the stop
// signals, the one-copy lock, TESTER.INI from the working folder, the line, the timers, the clock,
// the window, the Tool started window-first, the second-copy channel, FormCreate and show. Left
// out are only the command line (a probe has its own) and the desktop folder it selects, and the
// display check, which a probe run offscreen does not need.
//
// Make the QApplication first (as main() does), then a ToolProgram; run() is main()'s exec and
// what follows it. A probe adds its own steps through beforeShow and beforeStop.

#include "app/DesktopStart.h"
#include "app/InstanceChannel.h"
#include "app/LinkStatsFile.h"
#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/StopSignals.h"
#include "app/Tool.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <functional>

namespace vorn::bench {

class ToolProgram {
public:
    // Runs after FormCreate, just before the window is shown; the tool's pages other than the
    // first are built only after its first frame (see Tool::Start::WindowFirst).
    std::function<void(ui::MainWindow& form, app::Tool& tool)> beforeShow;
    // Runs when a stop signal has come, before the tool closes the line and the window.
    std::function<void()> beforeStop;

    // The program's name in its messages.
    explicit ToolProgram(const char* name) : m_name(name) {}

    // main() from QApplication on. Returns the program's exit code.
    int run(QApplication& app)
    {
        QApplication::setApplicationName(QStringLiteral("testerVorn"));
        app::installQtTranslations(app);
        app::StopSignals stops;

        app::SingleInstance lock;
        if (lock.acquire() == app::SingleInstance::Outcome::AnotherCopyRuns) {
            std::fprintf(stderr, "%s: another copy holds the lock\n", m_name);
            return 2;
        }

        const QString workDir = QDir::currentPath();
        auto settings = app::Settings::load(QDir(workDir));

        link::QtSerialLine line;
        link::QtTimerFactory timers;
        link::QtClock clock;
        ui::MainWindow form;
        app::Tool tool(std::move(settings), line, timers, clock, form, workDir, app::Tool::Start::WindowFirst);

        QObject::connect(&stops, &app::StopSignals::stopRequested, &tool, [this, &tool] {
            if (beforeStop)
                beforeStop();
            tool.stop();
        });
        app::InstanceChannel channel;
        QObject::connect(&channel, &app::InstanceChannel::showRequested, &form, &ui::MainWindow::bringToFront);
        channel.listen();

        tool.FormCreate();
        if (stops.requested()) {
            if (beforeStop)
                beforeStop();
            tool.stop();
            return 0;
        }
        if (beforeShow)
            beforeShow(form, tool);
        form.show();
        const int result = QApplication::exec();
        app::writeLinkStatsWhereAsked(tool.engine().stats());
        return result;
    }

private:
    const char* m_name;
};

}  // namespace vorn::bench
