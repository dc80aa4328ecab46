#pragma once
// The pages of the window, built by their views and put into the main window in tab order.

#include "model/Registers.h"

namespace vorn::ui {
class MainWindow;
}

namespace vorn::pages {

class RegistersView;
class ReadoutView;
class FilesView;
class LambdaView;
class DiagnosticsView;
class ChartView;
class CompareView;
class CalibrationView;

struct PageViews {
    RegistersView* registers = nullptr;
    ReadoutView* readout = nullptr;
    FilesView* files = nullptr;
    LambdaView* lambda = nullptr;
    DiagnosticsView* diagnostics = nullptr;
    ChartView* chart = nullptr;
    CompareView* compare = nullptr;
    CalibrationView* calibration = nullptr;
};

// Builds every page (the register page's editors from the register table, which must outlive the
// window) and adds them to the window, which owns them.
PageViews addPages(ui::MainWindow& window, model::RegisterTable registers = model::registers());
// The same in two steps: the page the window opens on, and the others (when they are first needed,
// after the window is on the screen). Each page goes to its place among the tabs.
void addFirstPage(ui::MainWindow& window, PageViews& views, model::RegisterTable registers = model::registers());
void addOtherPages(ui::MainWindow& window, PageViews& views);

}  // namespace vorn::pages
