// The window is drawn in fixed pixels, so nothing may spill out of its parent, cover a neighbour it
// is not meant to cover, or cut its own text, at start-up or with the widest values the tool
// writes into it.

#include "WindowFixture.h"

#include "ui/Gauge.h"
#include "ui/Marker.h"

#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

namespace vorn::ui::testing {
namespace {

// The widgets the window itself places: named, and not the internals of a Qt control.
QList<QWidget*> placedWidgets(const MainWindow& window)
{
    QList<QWidget*> placed;
    for (int i = 0; i < window.PageControl1()->count(); ++i) {
        for (QWidget* widget : window.PageControl1()->widget(i)->findChildren<QWidget*>()) {
            if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) || qobject_cast<QTabBar*>(widget->parentWidget()))
                continue;
            if (widget->parentWidget() && widget->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport"))
                continue;
            placed << widget;
        }
    }
    return placed;
}

// A marker may lie over its gauge and over other markers; a TPS group over the regime groups.
bool mayOverlap(QWidget* a, QWidget* b)
{
    const auto isTpsGroup = [](QWidget* w) {
        return w->objectName() == QLatin1String("GroupBox6") || w->objectName() == QLatin1String("GroupBox7")
            || w->objectName() == QLatin1String("GroupBox8");
    };
    const auto isRegimeGroup = [](QWidget* w) {
        for (const char* name : {"GroupBox2", "GroupBox10", "GroupBox11", "GroupBox12"})
            if (w->objectName() == QLatin1String(name))
                return true;
        return false;
    };
    const auto isMarker = [](QWidget* w) {
        auto* marker = qobject_cast<Marker*>(w);
        return marker && marker->shape() == Marker::Shape::TriangleDown;
    };
    const auto markerOnGauge = [&](QWidget* m, QWidget* g) {
        return isMarker(m) && (isMarker(g) || qobject_cast<Gauge*>(g));
    };
    return markerOnGauge(a, b) || markerOnGauge(b, a) || (isTpsGroup(a) && isRegimeGroup(b))
        || (isTpsGroup(b) && isRegimeGroup(a));
}

TEST_F(WindowTest, EveryControlLiesInsideItsParent)
{
    for (QWidget* widget : placedWidgets(*window)) {
        const QRect room = widget->parentWidget()->rect();
        EXPECT_TRUE(room.contains(widget->geometry()))
            << widget->objectName().toStdString() << " spills out of " << widget->parentWidget()->objectName().toStdString();
    }
}

TEST_F(WindowTest, NoControlCoversANeighbourItIsNotMeantToCover)
{
    const QList<QWidget*> placed = placedWidgets(*window);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            QWidget* a = placed[i];
            QWidget* b = placed[j];
            if (a->parentWidget() != b->parentWidget() || mayOverlap(a, b))
                continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " covers " << b->objectName().toStdString();
        }
    }
}

TEST_F(WindowTest, NoCaptionIsCutOff)
{
    for (QWidget* widget : placedWidgets(*window)) {
        SCOPED_TRACE(widget->objectName().toStdString());
        const QFontMetrics metrics(widget->font());
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap() && !label->text().isEmpty()) {
            // A caption of several lines: each line across, all of them down.
            const QStringList lines = label->text().split(u'\n');
            for (const QString& line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
            EXPECT_LE(metrics.height() * lines.size(), label->contentsRect().height());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The text may touch the bevel, not the outline.
            EXPECT_LE(metrics.horizontalAdvance(button->text()), button->width() - 2);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const QRect textArea = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            EXPECT_LE(metrics.horizontalAdvance(radio->text()), textArea.width());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
            EXPECT_LE(metrics.horizontalAdvance(group->title()) + 8, group->width());
        }
    }
}

// The longest texts the tool ever writes into a control must show whole.
TEST_F(WindowTest, TheWidestValuesFitTheirControls)
{
    const std::pair<const char*, const char*> values[] = {
        {"HraNapLambda", "255"}, {"Poloha", "255"}, {"Lambda", "255"}, {"TPS", "255"},
        {"L2", "255"}, {"L3", "255"}, {"L4", "255"}, {"NapetiL", "5.10 V"}, {"NapetiT", "5.10 V"},
        {"STAVJ", "11111111"}, {"Prom29", "255"}, {"EmHex", "7F"},
        {"VJednotky", "255"}, {"RVyroby", "2255"}, {"PCelkem", "621/11  08:24"}, {"PLPG", "621/11  08:24"},
        {"STacho", "16777215"}, {"Servis", "31/12/99"}, {"CServisu", "255"}, {"CVB", "65535"}, {"CMAC", "65535"},
        {"Button27", "Spusť emulace volnoběh"}, {"Button32", "Spusť emulace zvýšené"},
        {"Button1", "Odeslat do ŘJ"}, {"Button2", "Načíst z ŘJ"},
    };
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        QWidget* widget = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr);
        const QString text = QString::fromUtf8(value);
        const int advance = QFontMetrics(widget->font()).horizontalAdvance(text);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(text);
            // Frame and text margins of a line edit take about four pixels a side.
            EXPECT_LE(advance, edit->width() - 8);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_LE(advance, label->contentsRect().width());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_LE(advance, button->width() - 2);
        }
    }
    // The register editors and the calibration page's own spin boxes alike.
    for (QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>()) {
        spin->setProperty("value", 255);
        const auto* inner = spin->findChild<QLineEdit*>();
        EXPECT_LE(QFontMetrics(spin->font()).horizontalAdvance(QStringLiteral("255")), inner->width() - 4)
            << spin->objectName().toStdString();
    }
}

TEST_F(WindowTest, TheStatusBarShowsEveryFieldWholeWithALongEventAndARecording)
{
    LinkStatusBar* bar = window->linkStatus();
    window->show();
    bar->setPortName(QStringLiteral("/dev/ttyUSB0"));
    bar->setLinkStatus(model::LinkState::Open);
    bar->setReplyCounts(99999, 9999);
    bar->setWaiting(99);
    bar->setSyncState(QStringLiteral("odesláno, neuloženo do EEPROM"), false);
    bar->setEventText(QStringLiteral("odesláno do ŘJ: celá konfigurace"), QStringLiteral("12:34:56"));
    bar->setRecording(QStringLiteral("Nahrávání: zaznam_2026-12-16_20-33-25.csv"));
    // Let the bar lay itself out again for the new texts.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    const auto onBar = [bar](const QWidget* w) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); };
    for (const char* name : {"RepliesLabel", "WaitingLabel", "SyncLabel", "LinkStateLabel", "RecordingLabel"}) {
        auto* label = bar->findChild<QLabel*>(QString::fromLatin1(name));
        SCOPED_TRACE(name);
        ASSERT_TRUE(label->isVisible());
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_TRUE(bar->rect().contains(onBar(label)));
    }
    // The event keeps a readable share of its line beside a recording (a click lists it whole).
    auto* event = bar->findChild<QLabel*>(QStringLiteral("EventLabel"));
    EXPECT_GE(event->contentsRect().width(),
              QFontMetrics(event->font()).horizontalAdvance(QStringLiteral("12:34:56 odesláno do ŘJ")));
    EXPECT_TRUE(bar->rect().contains(onBar(event)));
    // The page area above is the same size whatever the bar holds.
    EXPECT_EQ(window->PageControl1()->size(), QSize(632, 451));
    EXPECT_EQ(bar->y(), 451);
}

TEST_F(WindowTest, ANewReplyCountOfTheSameWidthLeavesTheBarAloneAndALongerOneGrowsItsField)
{
    // The counts change twice a second while the unit answers: laying the bar out again for each
    // would repaint it whole, port box and button included.
    struct LayoutRequests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++count;
            return false;
        }
    } requests;
    LinkStatusBar* bar = window->linkStatus();
    auto* replies = bar->findChild<QLabel*>(QStringLiteral("RepliesLabel"));
    // The line of the bar that holds the counts lays itself out.
    QWidget* line = replies->parentWidget();
    bar->setReplyCounts(10, 0);
    QApplication::processEvents();
    line->installEventFilter(&requests);

    bar->setReplyCounts(11, 0);
    bar->setReplyCounts(12, 0);
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(replies->text(), QStringLiteral("Přijato 12, odmítnuto 0"));

    bar->setReplyCounts(123456789, 12);
    QApplication::processEvents();
    EXPECT_GE(requests.count, 1);
    EXPECT_LE(QFontMetrics(replies->font()).horizontalAdvance(replies->text()), replies->contentsRect().width());
    EXPECT_TRUE(line->rect().contains(replies->geometry()));

    // Back to a short count: the field keeps its room rather than jump about.
    const int width = replies->width();
    requests.count = 0;
    bar->setReplyCounts(1, 0);
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(replies->width(), width);
    line->removeEventFilter(&requests);
}

}  // namespace
}  // namespace vorn::ui::testing
