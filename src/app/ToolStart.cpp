#include "app/ToolStart.h"

#include "app/DesktopStart.h"
#include "app/InstanceChannel.h"
#include "app/LinkStatsFile.h"
#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/StopSignals.h"
#include "app/TestDriver.h"
#include "app/Tool.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "ui/MainWindow.h"
#include "ui/WarmUp.h"
#include "ui/PanelCacheStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

namespace vorn::app {

namespace {

void say(std::FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }

}  // namespace

int runTool(QApplication& app, const ToolStartOptions& options)
{
    const auto stepDone = [&options](const char* step) {
        if (options.stepDone)
            options.stepDone(step);
    };
    QApplication::setApplicationName(QStringLiteral("testerVorn"));
    // No display name: on X11 and Wayland Qt would append it to every window's and box's title,
    // and the titles are the tool's own exactly.
    // Qt's own texts in the tool's language, Czech, whatever the system's.
    installQtTranslations(app);
    // Ctrl+C and SIGTERM are taken over before anything can show a box: a stop that comes during
    // start-up ends the tool too, instead of the default death or a window that opens anyway.
    StopSignals stops;

    SingleInstance lock;
    if (lock.acquire() == SingleInstance::Outcome::AnotherCopyRuns) {
        const bool shown = InstanceChannel::askToShow();
        say(stderr, shown ? QStringLiteral("tester-vornsim: už běží; jeho okno je teď vpředu\n")
                          : QStringLiteral("tester-vornsim: už běží\n"));
        return 0;
    }

    // From the menu the tool works in the user's own folder; from a terminal in the current one.
    if (options.desktop) {
        QFile example(QStringLiteral(":/TESTER.INI.example"));
        const QByteArray ini = example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray();
        const QString folder = defaultDesktopFolder();
        if (prepareDesktopFolder(folder, ini).ok)
            QDir::setCurrent(folder);
    }
    const QString workDir = QDir::currentPath();
    auto settings = Settings::load(QDir(workDir));
    stepDone("lock-and-settings");

    // The frames of line edits and group boxes, drawn on every new value or colour, are drawn once.
    ui::useCachedPanels();
    link::QtSerialLine line;
    link::QtTimerFactory timers;
    link::QtClock clock;
    ui::MainWindow form;
    stepDone("window-built");
    // The window comes up first; the other pages, the port and the folder after its first frame.
    Tool tool(std::move(settings), line, timers, clock, form, workDir, Tool::Start::WindowFirst);
    // A read or a send never waits for the history's copy to reach the disk.
    tool.writeHistoryInBackground();

    // A stop closes any open box and the window the ordinary way, so DTR is lowered and the port
    // closed as with the close box.
    const auto stop = [&options, &tool] {
        if (options.beforeStop)
            options.beforeStop();
        tool.stop();
    };
    QObject::connect(&stops, &StopSignals::stopRequested, &tool, stop);
    // A second copy brings this window to the front.
    InstanceChannel channel;
    QObject::connect(&channel, &InstanceChannel::showRequested, &form, &ui::MainWindow::bringToFront);
    channel.listen();

    // Tests of the whole program (the soak) drive the window through its standard input; a
    // normal start makes no driver.
    std::unique_ptr<TestDriver> driver;
    if (TestDriver::wanted())
        driver = std::make_unique<TestDriver>(form);
    stepDone("tool-wired");

    if (options.beforeFormCreate)
        options.beforeFormCreate(form, tool);
    tool.FormCreate();
    stepDone("FormCreate");
    // A stop that came during start-up, through a box's loop or not yet handled by any loop.
    if (stops.requested()) {
        stop();
        return 0;
    }
    if (options.beforeShow)
        options.beforeShow(form, tool);
    ui::warmUpAfterFirstFrame(&form);
    form.show();
    stepDone("show");
    const int result = QApplication::exec();
    if (options.afterLoop)
        options.afterLoop(tool);
    if (!options.linkFiguresFile.isEmpty())
        writeLinkStats(options.linkFiguresFile, tool.engine().stats());
    return result;
}

}  // namespace vorn::app
