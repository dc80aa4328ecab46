// Program entry: one copy at a time, the settings, the window, the link to the unit.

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

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

void say(std::FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto start = vorn::app::parseStartArguments(arguments);
    if (start.help || start.version) {
        say(stdout, start.help ? vorn::app::startUsageText() : vorn::app::versionText());
        return 0;
    }
    if (!haveDisplay()) {
        std::fputs("tester-vornsim: no display to show the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("testerVorn"));
    // No display name: on X11 and Wayland Qt would append it to every window's and box's title,
    // and the titles are the tool's own exactly.
    // Qt's own texts in the tool's language, Czech, whatever the system's.
    vorn::app::installQtTranslations(app);
    // Ctrl+C and SIGTERM are taken over before anything can show a box: a stop that comes during
    // start-up ends the tool too, instead of the default death or a window that opens anyway.
    vorn::app::StopSignals stops;

    vorn::app::SingleInstance lock;
    if (lock.acquire() == vorn::app::SingleInstance::Outcome::AnotherCopyRuns) {
        const bool shown = vorn::app::InstanceChannel::askToShow();
        say(stderr, shown ? QStringLiteral("tester-vornsim: už běží; jeho okno je teď vpředu\n")
                          : QStringLiteral("tester-vornsim: už běží\n"));
        return 0;
    }

    // From the menu the tool works in the user's own folder; from a terminal in the current one.
    if (start.desktop) {
        QFile example(QStringLiteral(":/TESTER.INI.example"));
        const QByteArray ini = example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray();
        const QString folder = vorn::app::defaultDesktopFolder();
        if (vorn::app::prepareDesktopFolder(folder, ini).ok)
            QDir::setCurrent(folder);
    }
    const QString workDir = QDir::currentPath();
    auto settings = vorn::app::Settings::load(QDir(workDir));

    vorn::link::QtSerialLine line;
    vorn::link::QtTimerFactory timers;
    vorn::link::QtClock clock;
    vorn::ui::MainWindow form;
    // The window comes up first; the other pages, the port and the folder after its first frame.
    vorn::app::Tool tool(std::move(settings), line, timers, clock, form, workDir, vorn::app::Tool::Start::WindowFirst);
    // A read or a send never waits for the history's copy to reach the disk.
    tool.writeHistoryInBackground();

    // A stop closes any open box and the window the ordinary way, so DTR is lowered and the port
    // closed as with the close box.
    QObject::connect(&stops, &vorn::app::StopSignals::stopRequested, &tool, &vorn::app::Tool::stop);
    // A second copy brings this window to the front.
    vorn::app::InstanceChannel channel;
    QObject::connect(&channel, &vorn::app::InstanceChannel::showRequested, &form, &vorn::ui::MainWindow::bringToFront);
    channel.listen();

    // Tests of the whole program (the soak) drive the window through its standard input; a
    // normal start makes no driver.
    std::unique_ptr<vorn::app::TestDriver> driver;
    if (vorn::app::TestDriver::wanted())
        driver = std::make_unique<vorn::app::TestDriver>(form);

    tool.FormCreate();
    // A stop that came during start-up, through a box's loop or not yet handled by any loop.
    if (stops.requested()) {
        tool.stop();
        return 0;
    }
    form.show();
    const int result = QApplication::exec();
    vorn::app::writeLinkStatsWhereAsked(tool.engine().stats());
    return result;
}
