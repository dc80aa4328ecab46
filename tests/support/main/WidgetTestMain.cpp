// The main() of every widget test: a real QApplication on the offscreen platform, with Qt's own
// dialogs (never the desktop's) and the Fusion style, so that sizes do not depend on the machine,
// and the window's font substitutes from the first test on, as the tool has them before it makes
// any control (a text laid out or a picture kept before them would be in another face).

#include "ui/Fonts.h"

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    vorn::ui::installFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
