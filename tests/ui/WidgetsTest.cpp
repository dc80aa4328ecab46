// The window's own widgets: the bar gauge, the file list and the status bar of the link.

#include "ui/FileListBox.h"
#include "ui/Gauge.h"
#include "ui/LinkStatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vorn::ui::testing {
namespace {

// Drives the widgets through their setters and simulated input, then checks what shows: held
// values, painted pixels, label texts and emitted signals. The gauge rows feed one parameterised
// test, while the painting tests grab a gauge that is never shown. The file list reads a temporary
// folder filled by its test. Inner controls of the status bar are found by object name, so these
// names and the exact Czech texts are fixed by the tests.
struct GaugeCase {
    int maximum;
    int value;
    int held;       // value() afterwards
    int barWidth;   // of a 600-pixel gauge: 598 inside its frame
};

// GoogleTest finds this through the namespace of GaugeCase, so the two must stay together; without
// it a failing row prints as raw bytes.
void PrintTo(const GaugeCase& c, std::ostream* os)
{
    *os << "value " << c.value << " of 0.." << c.maximum;
}

class GaugeValues : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeValues, HoldsTheValueInsideItsRangeAndFillsTheBarInProportion)
{
    const GaugeCase c = GetParam();
    Gauge gauge;
    gauge.resize(600, 23);
    // The range goes in before the value, so the value is held against this row's maximum: 61 in
    // 0..60 becomes 60, and -5 becomes 0.
    gauge.setRange(0, c.maximum);
    gauge.setValue(c.value);
    EXPECT_EQ(gauge.value(), c.held);
    // The width is the held value's share of 598 pixels, rounded down: 30 of 60 gives 299, and 1
    // of 255 gives 2 from 2.35.
    EXPECT_EQ(gauge.barWidth(), c.barWidth);
}

INSTANTIATE_TEST_SUITE_P(Gauge, GaugeValues,
                         ::testing::Values(GaugeCase{60, 0, 0, 0}, GaugeCase{60, 30, 30, 299},
                                           GaugeCase{60, 60, 60, 598}, GaugeCase{60, 61, 60, 598},
                                           GaugeCase{60, 255, 60, 598}, GaugeCase{255, 255, 255, 598},
                                           GaugeCase{255, 1, 1, 2}, GaugeCase{255, -5, 0, 0}),
                         [](const ::testing::TestParamInfo<GaugeCase>& info) {
                             // Test names allow no minus sign, so it is spelled out: -5 of 255
                             // becomes ValueMinus5Of255.
                             const int v = info.param.value;
                             return "Value" + std::string(v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v)
                                 + "Of" + std::to_string(info.param.maximum);
                         });

TEST(Gauge, PaintsTheBarInItsColourOverTheBackgroundAndNoText)
{
    Gauge gauge;
    // 102 pixels leave 100 inside the frame, so half the range paints 50 columns: x = 10 falls in
    // the bar and x = 90 in the background.
    gauge.resize(102, 20);
    gauge.setRange(0, 100);
    gauge.setValue(50);
    gauge.setBarColor(QColor(255, 0, 0));
    gauge.setBackgroundColor(QColor(255, 255, 255));
    const QImage shot = gauge.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(90, 10), QColor(255, 255, 255));
    // No text: the middle row holds nothing but bar and background.
    for (int x = 1; x < 101; ++x) {
        const QColor c = shot.pixelColor(x, 10);
        ASSERT_TRUE(c == QColor(255, 0, 0) || c == QColor(255, 255, 255)) << x;
    }
}

TEST(Gauge, AValueAboveTheRangeFillsTheWholeBar)
{
    Gauge gauge;
    gauge.resize(100, 20);
    gauge.setRange(0, 60);
    gauge.setValue(200);
    const QImage shot = gauge.grab().toImage();
    // Column 98 is the last one inside the frame of a 100-pixel gauge, so it has the bar's colour
    // only if the bar reaches the end.
    EXPECT_EQ(shot.pixelColor(98, 10), gauge.barColor());
}

TEST(FileListBox, ListsMatchingFilesByNameAndNamesTheSelectedOneWithItsFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"b.cfg", "a.cfg", "notes.txt", "C.CFG"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The folder's name fits the mask, so it would add a fourth entry if the list took folders.
    QDir(folder.path()).mkdir(QStringLiteral("sub.cfg"));

    FileListBox list;
    list.setMask(QStringLiteral("*.cfg"));
    list.setDirectory(folder.path());
    ASSERT_EQ(list.count(), 3) << "files only, by the mask, whatever the case of the extension";
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("a.cfg"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("b.cfg"));
    // The last place of C.CFG shows that sorting ignores case; by character code the capital C
    // would come first.
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("C.CFG"));

    EXPECT_TRUE(list.fileName().isEmpty()) << "nothing selected";
    list.setCurrentRow(1);
    EXPECT_EQ(list.fileName(), folder.path() + QStringLiteral("/b.cfg"));

    // A new file shows after a refresh, and the selection stays on its entry.
    QFile added(folder.filePath(QStringLiteral("0new.cfg")));
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    list.refresh();
    EXPECT_EQ(list.count(), 4);
    // 0new.cfg sorts first and moves b.cfg from row 1 to row 2, so a selection kept by row number
    // would now name a.cfg.
    EXPECT_EQ(list.fileName(), folder.path() + QStringLiteral("/b.cfg"));
}

TEST(FileListBox, ADoubleClickOutsideTheEntriesStillReportsAndNamesNoFile)
{
    FileListBox list;
    list.resize(200, 200);
    list.show();
    QSignalSpy clicks(&list, &FileListBox::listDoubleClicked);
    // In a Qt item view the viewport receives the mouse events. No entry lies at this point, so
    // Qt's own itemDoubleClicked would stay silent.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(100, 150));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(list.fileName().isEmpty());
}

TEST(LinkStatusBar, SaysWhetherTheLineIsUpAndWhyItWasLost)
{
    const std::tuple<model::LinkState, QString, QString> rows[] = {
        {model::LinkState::Open, {}, QStringLiteral("Připojeno")},
        {model::LinkState::Closed, {}, QStringLiteral("Nepřipojeno")},
        {model::LinkState::Closed, QStringLiteral("port neexistuje"), QStringLiteral("Nepřipojeno: port neexistuje")},
        {model::LinkState::Lost, QStringLiteral("zařízení odpojeno"), QStringLiteral("Spojení ztraceno: zařízení odpojeno")},
    };
    // One bar takes the rows in turn, so each text must fully replace the one before. An empty
    // reason drops the colon too.
    LinkStatusBar bar;
    auto* label = bar.findChild<QLabel*>(QStringLiteral("LinkStateLabel"));
    for (const auto& [state, reason, expected] : rows) {
        bar.setLinkStatus(state, reason);
        EXPECT_EQ(label->text(), expected);
        EXPECT_EQ(bar.linkState(), state);
    }
}

TEST(LinkStatusBar, ShowsCountsAndTheWaitOnlyWhileWaiting)
{
    LinkStatusBar bar;
    // A child of a hidden parent is never visible to isVisible(), so the check during the wait
    // needs the bar shown.
    bar.show();
    auto* replies = bar.findChild<QLabel*>(QStringLiteral("RepliesLabel"));
    auto* waiting = bar.findChild<QLabel*>(QStringLiteral("WaitingLabel"));
    bar.setReplyCounts(12, 3);
    EXPECT_EQ(replies->text(), QStringLiteral("Přijato 12, odmítnuto 3"));
    EXPECT_FALSE(waiting->isVisible());
    bar.setWaiting(4);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->text(), QStringLiteral("Čekám na odpověď 4 s"));
    bar.clearWaiting();
    EXPECT_FALSE(waiting->isVisible());
}

TEST(LinkStatusBar, AsksToConnectToTheTypedPortAndKeepsItWhenTheListChanges)
{
    LinkStatusBar bar;
    bar.show();
    QSignalSpy requests(&bar, &LinkStatusBar::connectRequested);
    bar.setPortChoices({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")});
    auto* choice = bar.findChild<QComboBox*>(QStringLiteral("PortChoice"));
    // The typed port is in neither list and has a space at each end; portChoice() must return it
    // trimmed, even after the choices are replaced.
    choice->setCurrentText(QStringLiteral(" /dev/pts/7 "));
    bar.setPortChoices({QStringLiteral("/dev/ttyS0")});
    EXPECT_EQ(bar.portChoice(), QStringLiteral("/dev/pts/7"));

    QTest::mouseClick(bar.findChild<QPushButton*>(QStringLiteral("ConnectButton")), Qt::LeftButton);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("/dev/pts/7"));

    // Enter in the port box asks too.
    QTest::keyClick(choice->lineEdit(), Qt::Key_Return);
    // The spy still holds the click's request, so two means that Enter added exactly one.
    EXPECT_EQ(requests.count(), 2);
}

}  // namespace
}  // namespace vorn::ui::testing
