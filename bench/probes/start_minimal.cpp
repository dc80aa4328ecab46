// The yardstick for start-up: the least a Qt Widgets program does to open one window, measured
// with the same first-frame hook as the tool.

#include "FirstFrame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    vorn::bench::markPhase("main");
    QApplication app(argc, argv);
    vorn::bench::markPhase("application");
    vorn::bench::FirstFrameStamp stamp(app);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(640, 480);
    window.show();
    vorn::bench::markPhase("show");
    return QApplication::exec();
}
