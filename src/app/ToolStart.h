#pragma once
// The program from its QApplication on, once: Qt's translation, the stop signals, the one-copy
// lock, the desktop folder, TESTER.INI, the line, the timers, the clock, the window, the Tool
// started window-first with the history written off the window's thread, the second-copy channel,
// the driver for tests of the whole program, FormCreate, show, the event loop and the link's
// figures. main() calls it with what its command line says; a benchmark probe calls it too and
// adds its own steps through the hooks, so that it measures the program itself and no copy of it.

#include <QString>

#include <functional>

class QApplication;

namespace vorn::ui {
class MainWindow;
}

namespace vorn::app {

class Tool;

struct ToolStartOptions {
    // Started from the menu: work in the desktop folder (made on first start) instead of the
    // current one.
    bool desktop = false;
    // Where the link's figures go when the event loop has ended; nowhere when empty.
    QString linkFiguresFile;

    // A probe's own steps; main() leaves them empty.
    // Each step of the start as it is done: "lock-and-settings", "window-built", "tool-wired",
    // "FormCreate", "show".
    std::function<void(const char* step)> stepDone;
    // The tool is wired, FormCreate has not run (a probe's own dialogs go in here).
    std::function<void(ui::MainWindow& form, Tool& tool)> beforeFormCreate;
    // FormCreate has run, the window is about to be shown; the pages other than the first are
    // built after its first frame.
    std::function<void(ui::MainWindow& form, Tool& tool)> beforeShow;
    // A stop signal has come; the tool closes the line and the window next.
    std::function<void()> beforeStop;
    // The event loop has ended; the tool is still there.
    std::function<void(Tool& tool)> afterLoop;
};

// Runs the tool on `app` (already made, its name not yet set) and returns the program's exit code.
int runTool(QApplication& app, const ToolStartOptions& options = {});

}  // namespace vorn::app
