#include "pages/Pages.h"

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
    views.settings = new SettingsView(registers);
    window.addPage(ui::Page::Settings, views.settings);
    views.readout = new ReadoutView;
    window.addPage(ui::Page::Readout, views.readout);
    views.service = new ServiceView;
    window.addPage(ui::Page::Service, views.service);
    views.lambda = new LambdaView;
    window.addPage(ui::Page::LambdaTps, views.lambda);
    views.diagnostics = new DiagnosticsView;
    window.addPage(ui::Page::Diagnostics, views.diagnostics);
    views.compare = new CompareView;
    window.addPage(ui::Page::Compare, views.compare);
    return views;
}

}  // namespace vorn::pages
