/*
 * Creates each page's view, keeps its pointer in PageViews and hands it to the window under its
 * ui::Page value. addPages runs the two steps one after the other; a caller that splits them
 * passes the same PageViews to both, since each fills in only its own pointers.
 */
#include "pages/Pages.h"

#include "pages/calibration/CalibrationView.h"
#include "pages/chart/ChartView.h"
#include "pages/compare/CompareView.h"
#include "pages/diagnostics/DiagnosticsView.h"
#include "pages/lambda/LambdaView.h"
#include "pages/readout/ReadoutView.h"
#include "pages/files/FilesView.h"
#include "pages/registers/RegistersView.h"
#include "ui/MainWindow.h"

namespace vorn::pages {

PageViews addPages(ui::MainWindow& window, model::RegisterTable registers)
{
    PageViews views;
    addFirstPage(window, views, registers);
    addOtherPages(window, views);
    return views;
}

void addFirstPage(ui::MainWindow& window, PageViews& views, model::RegisterTable registers)
{
    views.registers = new RegistersView(registers);
    window.addPage(ui::Page::Registers, views.registers);
}

void addOtherPages(ui::MainWindow& window, PageViews& views)
{
    // Until this step has run, these pointers keep their null defaults, so code that runs between
    // the two steps can use views.registers only.
    views.readout = new ReadoutView;
    window.addPage(ui::Page::Readout, views.readout);
    views.files = new FilesView;
    window.addPage(ui::Page::Files, views.files);
    views.lambda = new LambdaView;
    window.addPage(ui::Page::LambdaTps, views.lambda);
    views.diagnostics = new DiagnosticsView;
    window.addPage(ui::Page::Diagnostics, views.diagnostics);
    views.chart = new ChartView;
    window.addPage(ui::Page::Chart, views.chart);
    views.compare = new CompareView;
    window.addPage(ui::Page::Compare, views.compare);
    views.calibration = new CalibrationView;
    window.addPage(ui::Page::Calibration, views.calibration);
}

}  // namespace vorn::pages
