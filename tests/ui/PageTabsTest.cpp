// The window's pages paint the tab pane's fill under themselves: a page is opaque, the tabs look
// pixel for pixel as Qt's tab widget with transparent pages, active and not, and a control that
// changes on a page repaints the page, not the tab widget beneath it; one that repaints alone lies
// on the pane's fill and repaints neither.

#include "ui/PageTabs.h"
#include "ui/WidgetKit.h"

#include "BothStyles.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vorn::ui {
namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Qt's tab widget and the window's, side by side, each with two pages holding a caption and a
// field.
struct TwoTabs {
    QWidget root;
    QTabWidget* qt = new QTabWidget(&root);
    PageTabs* own = new PageTabs(&root);
    QLabel* qtCaption = nullptr;
    QLabel* ownCaption = nullptr;
    QLineEdit* qtField = nullptr;
    QLineEdit* ownField = nullptr;

    explicit TwoTabs(QStyle* style)
    {
        root.resize(640, 260);
        qt->setGeometry(0, 0, 300, 240);
        own->setGeometry(320, 0, 300, 240);
        for (QTabWidget* tabs : {qt, static_cast<QTabWidget*>(own)}) {
            for (const char* name : {"první", "druhá"}) {
                auto* page = new QWidget;
                auto* caption = new QLabel(QStringLiteral("granica lambdy"), page);
                caption->setGeometry(10, 10, 150, 20);
                auto* field = new QLineEdit(QStringLiteral("30"), page);
                field->setGeometry(10, 40, 60, 24);
                tabs->addTab(page, QString::fromUtf8(name));
                // The first page's caption and field are the ones a test changes.
                QLabel*& first = tabs == qt ? qtCaption : ownCaption;
                if (!first)
                    first = caption;
                QLineEdit*& firstField = tabs == qt ? qtField : ownField;
                if (!firstField)
                    firstField = field;
            }
        }
        if (style)
            for (QWidget* w : root.findChildren<QWidget*>())
                w->setStyle(style);
        root.show();
        QApplication::processEvents();
    }
    // Both tab widgets' panes one colour in the active window and another in the inactive one (the
    // fill is taken per colour group).
    void giveTheInactivePaneAColourOfItsOwn() const
    {
        for (QTabWidget* t : {static_cast<QTabWidget*>(qt), static_cast<QTabWidget*>(own)}) {
            QPalette palette = t->palette();
            palette.setColor(QPalette::Active, QPalette::Button, QColor(239, 239, 239));
            palette.setColor(QPalette::Inactive, QPalette::Button, QColor(246, 246, 246));
            t->setPalette(palette);
        }
    }
    void expectAlike(const char* when) const
    {
        EXPECT_TRUE(qt->grab().toImage() == own->grab().toImage()) << when;
    }
};

// Another window made the active one: the tabs' window becomes inactive.
bool activate(QWidget& elsewhere)
{
    elsewhere.setGeometry(700, 0, 50, 50);
    elsewhere.show();
    elsewhere.activateWindow();
    return QTest::qWaitForWindowActive(&elsewhere);
}

using PageTabsLooks = testing::BothStyles;

TEST_P(PageTabsLooks, AsQtsTabWidgetWithItsPagesOpaque)
{
    TwoTabs tabs(style());
    EXPECT_TRUE(tabs.own->currentWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(tabs.qt->currentWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
    tabs.expectAlike("the first page");
    tabs.qt->setCurrentIndex(1);
    tabs.own->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(tabs.own->currentWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
    tabs.expectAlike("the second page");

    // A pane of another colour in the inactive window.
    tabs.giveTheInactivePaneAColourOfItsOwn();
    QApplication::processEvents();
    tabs.expectAlike("a palette of its own");
    const QColor active = tabs.own->fillUnder(tabs.own->currentWidget());
    QWidget elsewhere;
    ASSERT_TRUE(activate(elsewhere));
    QApplication::processEvents();
    ASSERT_EQ(tabs.own->currentWidget()->palette().currentColorGroup(), QPalette::Inactive);
    EXPECT_NE(tabs.own->fillUnder(tabs.own->currentWidget()), active);
    tabs.expectAlike("inactive");
}

TEST_P(PageTabsLooks, RepaintThePageUnderAChangedControlNotTheTabs)
{
    TwoTabs tabs(style());
    PaintCounter qtTabs(tabs.qt), ownTabs(tabs.own), ownPage(tabs.own->currentWidget());
    tabs.qtCaption->setText(QStringLiteral("czas ignor lambgy"));
    tabs.ownCaption->setText(QStringLiteral("czas ignor lambgy"));
    QApplication::processEvents();
    EXPECT_GT(qtTabs.paints, 0) << "Qt's tab widget repaints under a transparent page";
    EXPECT_EQ(ownTabs.paints, 0);
    EXPECT_GT(ownPage.paints, 0);
    tabs.expectAlike("after the change");
}

TEST_P(PageTabsLooks, AControlRepaintingAloneOnAPageLiesOnThePanesFillActiveAndNot)
{
    TwoTabs tabs(style());
    repaintAlone(tabs.ownField);
    tabs.ownField->update();
    QApplication::processEvents();
    EXPECT_TRUE(tabs.ownField->testAttribute(Qt::WA_OpaquePaintEvent));
    tabs.expectAlike("the field opaque");

    PaintCounter ownTabs(tabs.own), ownPage(tabs.own->currentWidget()), ownField(tabs.ownField);
    for (QLineEdit* field : {tabs.qtField, tabs.ownField})
        field->setText(QStringLiteral("31"));
    QApplication::processEvents();
    EXPECT_GT(ownField.paints, 0);
    EXPECT_EQ(ownPage.paints, 0) << "the page under the field is not repainted";
    EXPECT_EQ(ownTabs.paints, 0);
    tabs.expectAlike("a new value");

    // The pane's fill of the inactive window, another colour, under the field's next paint.
    tabs.giveTheInactivePaneAColourOfItsOwn();
    QApplication::processEvents();
    QWidget elsewhere;
    ASSERT_TRUE(activate(elsewhere));
    QApplication::processEvents();
    ASSERT_EQ(tabs.ownField->palette().currentColorGroup(), QPalette::Inactive);
    for (QLineEdit* field : {tabs.qtField, tabs.ownField})
        field->setText(QStringLiteral("32"));
    QApplication::processEvents();
    EXPECT_EQ(tabs.own->keptFillUnder(tabs.own->currentWidget()), tabs.own->fillUnder(tabs.own->currentWidget()));
    tabs.expectAlike("inactive, a new value");
}

INSTANTIATE_TEST_SUITE_P(Styles, PageTabsLooks, ::testing::Bool(), testing::styleName);

using WindowPages = testing::WindowTest;

TEST_F(WindowPages, AreEachOpaqueOnceShown)
{
    QTabWidget* tabs = window->PageControl1();
    ASSERT_NE(qobject_cast<PageTabs*>(tabs), nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(tabs->widget(i)->testAttribute(Qt::WA_OpaquePaintEvent)) << tabs->tabText(i).toStdString();
    }
}

}  // namespace
}  // namespace vorn::ui
