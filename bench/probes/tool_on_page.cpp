// The tool as the program runs it (app/ToolStart.h, the start main() calls), with one page of the window brought to the
// front once every page is there: what the tool costs while the technician looks at that page.
//
//   bench_tool_on_page PAGE       PAGE: the tab's index (0 is the first) or its caption ("Graf")
//
// Once the page is in front it prints "page <index> <caption>"; when a stop signal ends it, it
// prints "front <index> <caption>" for the page in front at that moment (before the tool's own
// closing brings the reading page up), so that a run in which the page did not stay in front can
// be told. Ends with exit code 0 on SIGTERM or Ctrl+C, as the tool does.

#include "app/LinkStatsFile.h"
#include "app/Tool.h"
#include "app/ToolStart.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdio>

namespace {

// The tab named by its index or its caption (blanks around it do not count); -1 when none is.
int findTab(const QTabWidget& tabs, const QString& which)
{
    bool isNumber = false;
    const int index = which.toInt(&isNumber);
    if (isNumber)
        return index >= 0 && index < tabs.count() ? index : -1;
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i).trimmed() == which.trimmed())
            return i;
    return -1;
}

void sayPage(const char* what, const QTabWidget& tabs)
{
    const int i = tabs.currentIndex();
    std::printf("%s %d %s\n", what, i, tabs.tabText(i).trimmed().toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace vorn;
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: bench_tool_on_page PAGE    (the tab's index, or its caption)\n", stderr);
        return 2;
    }
    const QString wanted = args.at(1);

    app::ToolStartOptions program;
    program.linkFiguresFile = app::linkStatsFileAsked();
    QTabWidget* tabs = nullptr;
    program.beforeShow = [&](ui::MainWindow& form, app::Tool& tool) {
        tabs = form.PageControl1();
        // Connected after FormCreate, so it runs after the Tool's own step on the first frame,
        // which builds the other pages and opens the line.
        QObject::connect(&form, &ui::MainWindow::firstFrame, &form, [&wanted, &tool, tabs] {
            if (!tool.otherPagesBuilt()) {
                std::fputs("bench_tool_on_page: the pages are not all built after the first frame\n", stderr);
                QCoreApplication::exit(1);
                return;
            }
            const int index = findTab(*tabs, wanted);
            if (index < 0) {
                std::fprintf(stderr, "bench_tool_on_page: no page %s among %d\n", qPrintable(wanted), tabs->count());
                QCoreApplication::exit(2);
                return;
            }
            // As a click on the tab: the pages' own handlers of a page change run.
            tabs->setCurrentIndex(index);
            sayPage("page", *tabs);
        }, Qt::SingleShotConnection);
    };
    program.beforeStop = [&tabs] {
        if (tabs)
            sayPage("front", *tabs);
    };
    return app::runTool(app, program);
}
