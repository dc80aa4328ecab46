// The tool's start-up as the program runs it (app/ToolStart.h, the start main() calls: the stop
// signals, the one-copy lock, TESTER.INI, the window, the link opened and polling), ending at the
// first shown frame.

#include "FirstFrame.h"

#include "app/ToolStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    vorn::bench::markPhase("main");
    QApplication app(argc, argv);
    vorn::bench::markPhase("application");
    vorn::bench::FirstFrameStamp stamp(app);
    vorn::app::ToolStartOptions options;
    options.stepDone = [](const char* step) { vorn::bench::markPhase(step); };
    return vorn::app::runTool(app, options);
}
