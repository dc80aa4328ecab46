// Program entry: the command line and the display, then the tool (app/ToolStart.h).

#include "app/DesktopStart.h"
#include "app/LinkStatsFile.h"
#include "app/ToolStart.h"

#include <QApplication>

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
    vorn::app::ToolStartOptions options;
    options.desktop = start.desktop;
    options.linkFiguresFile = vorn::app::linkStatsFileAsked();
    return vorn::app::runTool(app, options);
}
