// Program entry: one copy at a time, the settings, the window, the link to the unit.

#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/Tool.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "ui/TForm2.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <unistd.h>
#endif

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

#if defined(Q_OS_UNIX)
int g_signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[0], &c, 1);
}

// Ctrl+C in the terminal or a SIGTERM closes the window the ordinary way, so DTR is lowered and the
// port closed as with the close box.
void closeOnStopSignals(QWidget& window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[1], &c, 1);
        window.close();
    });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}
#else
void closeOnStopSignals(QWidget&) {}
#endif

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
    closeOnStopSignals(form);
    tool.FormCreate();
    form.show();
    const int result = QApplication::exec();
    // What the link took and refused, for a soak that watches the program from outside.
    if (const char* path = std::getenv("VORN_LINK_STATS"); path && *path) {
        if (std::FILE* f = std::fopen(path, "w")) {
            const auto& s = tool.engine().stats();
            std::fprintf(f, "polls-sent=%llu polls-accepted=%llu configs-accepted=%llu diags-accepted=%llu refused=%llu\n",
                         static_cast<unsigned long long>(s.pollsSent),
                         static_cast<unsigned long long>(s.pollRepliesAccepted),
                         static_cast<unsigned long long>(s.configRepliesAccepted),
                         static_cast<unsigned long long>(s.diagRepliesAccepted),
                         static_cast<unsigned long long>(s.repliesRefused));
            std::fclose(f);
        }
    }
    return result;
}
