#include "pages/Pages.h"

#include "pages/calibration/CalibrationView.h"
#include "pages/chart/ChartView.h"
#include "pages/compare/CompareView.h"
#include "pages/diagnostics/DiagnosticsView.h"
#include "pages/lambda/LambdaView.h"
#include "pages/readout/ReadoutView.h"
#include "pages/service/ServiceView.h"
#include "pages/settings/SettingsView.h"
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
    views.settings = new SettingsView(registers);
    window.addPage(ui::Page::Settings, views.settings);
}

void addOtherPages(ui::MainWindow& window, PageViews& views)
{
    views.readout = new ReadoutView;
    window.addPage(ui::Page::Readout, views.readout);
    views.service = new ServiceView;
    window.addPage(ui::Page::Service, views.service);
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
