// Shows the main window with a few plausible values, for a look at the layout:
//   vorn_ui_demo [--page N] [--values]
// N is 1..5. With --values the gauges, markers, regime colour and texts show a sample state; the
// window itself has no behaviour, so nothing here talks to a unit.

#include "ui/Colors.h"
#include "pages/Pages.h"
#include "ui/FileListBox.h"
#include "ui/MainWindow.h"
#include "ui/WidgetKit.h"

#include <QApplication>

#include <cstdio>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

using namespace vorn::ui;

namespace {

// Fills the window's named controls with one fixed sample state, and runs the program around it.
// The main function builds the window and adds the pages first, because later steps look controls
// up by name. With --where it prints positions and ends without entering the event loop; otherwise
// it applies --page and --values, shows the window and runs until it is closed.
void showSample(MainWindow& window)
{
    // The numbers fit together, so change them as a set: lambda 34 is above the threshold 25, tps
    // 120 lies between t2 and t3, and position 90 lies between the limits 60 and 150 used further
    // down.
    const int lambda = 34, tps = 120, position = 90;
    const int threshold = 25, t1 = 40, t2 = 110, t3 = 190;
    window.label("L2")->setText(QString::number(lambda));
    window.label("L3")->setText(QString::number(tps));
    window.label("L4")->setText(QString::number(position));
    window.label("NapetiL")->setText(QStringLiteral("0.68 V"));
    window.label("NapetiT")->setText(QStringLiteral("2.40 V"));
    window.edit("Lambda")->setText(QString::number(lambda));
    window.edit("TPS")->setText(QString::number(tps));
    window.edit("Poloha")->setText(QString::number(position));
    for (const char* name : {"LaAnalog", "lambdaCG1"}) {
        window.gauge(name)->setValue(lambda);
        window.gauge(name)->setBarColor(colors::kRed);
    }
    for (const char* name : {"TPSAnalog", "TPSCG"}) {
        window.gauge(name)->setValue(tps);
        window.gauge(name)->setBarColor(colors::kGreen);
    }
    window.gauge("PolohaAnalog")->setValue(position);
    // Ten pixels a unit spread 0..60 over 600 pixels, and 10 is the left offset: 25 lands at x =
    // 260. Only x changes; y is read back from the marker.
    window.marker("HraniceLambda")->move(threshold * 10 + 10, window.marker("HraniceLambda")->y());
    // The small scale is 100 pixels wide and starts at 125. Multiplying before dividing matters in
    // whole numbers: 2500 / 60 gives 41 and x = 166, while 25 / 60 would give 0.
    window.marker("HraniceLambdaL")->move(threshold * 100 / 60 + 125, window.marker("HraniceLambdaL")->y());
    const int bounds[] = {t1, t2, t3};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        // Here 256 steps share 600 pixels, so the bounds 40, 110 and 190 land at x = 103, 267 and
        // 455. The marker names count from 1, hence i + 1.
        window.marker(QStringLiteral("TPS") + n)->move(bounds[i] * 600 / 256 + 10, window.marker(QStringLiteral("TPS") + n)->y());
        window.marker(QStringLiteral("TPS") + n + QStringLiteral("L"))
            ->move(bounds[i] * 100 / 256 + 125, window.marker(QStringLiteral("TPS") + n + QStringLiteral("L"))->y());
    }
    // The markers take the same 150 and 60 as MalyDorMax and MalyDorMin below, and land at x = 361
    // and 150.
    window.marker("PolohaMax")->move(150 * 600 / 256 + 10, window.marker("PolohaMax")->y());
    window.marker("PolohaMin")->move(60 * 600 / 256 + 10, window.marker("PolohaMin")->y());
    window.spin("TPSVol")->setValue(t1);
    window.spin("TPSMaly")->setValue(t2);
    window.spin("TPSVelky")->setValue(t3);
    window.spin("MalyDorMax")->setValue(150);
    window.spin("MalyDorMin")->setValue(60);
    window.spin("MalyRychMax")->setValue(255);
    setBackground(window.group("GroupBox10"), colors::kRegimeCurrent);
    window.edit("HraNapLambda")->setText(QString::number(threshold));
    window.label("STAVJ")->setText(QStringLiteral("01000000"));
    window.label("LAMST")->setText(QStringLiteral("00011010"));
    window.label("Nacteni")->show();
    window.label("Nacteni1")->show();
    window.label("NacteniDiag")->show();
    window.label("EmText")->setText(QStringLiteral("Nedefinováno"));
    window.label("EmHex")->setText(QStringLiteral("0C"));
    window.button("Button27")->setText(QStringLiteral("Přeruš emulace"));
    window.button("Button32")->setText(QStringLiteral("Spusť emulace zvýšené"));
    window.linkStatus()->setPortName(QStringLiteral("/dev/pts/3"));
    window.linkStatus()->setLinkStatus(vorn::model::LinkState::Open);
    window.linkStatus()->setReplyCounts(1234, 2);
    window.linkStatus()->setWaiting(3);
    // The names go in directly, with no folder or mask set, so no such files need exist.
    window.control<FileListBox>("FLB")->addItems({QStringLiteral("Novy.cfg"), QStringLiteral("octavia-1.8.cfg"), QStringLiteral("zkouska.cfg")});
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    MainWindow window;
    vorn::pages::addPages(window);
    window.setWindowTitle(QStringLiteral("Tester VornSim 2.0   -->  Novy.cfg"));
    // Qt has already taken its own options, such as -style, out of this list.
    const QStringList args = QApplication::arguments();
    // --where NAME...: prints the centre of each named control in window coordinates and ends
    // (scripts/screenshot clicks there).
    if (const qsizetype where = args.indexOf(QStringLiteral("--where")); where >= 0) {
        // Showing the window lays out its controls, so the positions are read only after this.
        window.show();
        // Everything after --where counts as a name, even --page or --values, and the same options
        // placed before it have no effect because this branch returns.
        for (qsizetype i = where + 1; i < args.size(); ++i) {
            if (args.at(i).startsWith(QStringLiteral("tab:"))) {  // tab:N, N = 1..5
                QTabBar* bar = window.PageControl1()->tabBar();
                // tab:3 gives the text 3 after its four-character prefix, and minus 1 makes it the
                // zero-based index 2.
                const QRect r = bar->tabRect(args.at(i).mid(4).toInt() - 1);
                const QPoint c = bar->mapTo(&window, r.center());
                std::printf("%s %d %d\n", qPrintable(args.at(i)), c.x(), c.y());
                continue;
            }
            auto* w = window.findChild<QWidget*>(args.at(i));
            // An unknown name ends the run with exit code 1; lines for the names before it are
            // already printed.
            if (!w)
                return 1;
            const QPoint c = w->mapTo(&window, w->rect().center());
            std::printf("%s %d %d\n", qPrintable(args.at(i)), c.x(), c.y());
        }
        return 0;
    }
    const qsizetype pageArg = args.indexOf(QStringLiteral("--page"));
    // A --page at the very end has no number after it and is ignored.
    if (pageArg >= 0 && pageArg + 1 < args.size()) {
        // Text that is not a number gives 0, which the range check rejects, so the window keeps
        // its initial page.
        const int page = args.at(pageArg + 1).toInt();
        if (page >= 1 && page <= kPageCount)
            window.showPage(static_cast<Page>(page - 1));
    }
    if (args.contains(QStringLiteral("--values")))
        showSample(window);
    window.show();
    return QApplication::exec();
}
