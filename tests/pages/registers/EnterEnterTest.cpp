// Enter in a spin editor leads to its "zapisz"; a second Enter presses that button and the register
// goes to the unit. Real key events on the shown window, the frame on the recording port.

#include "ConfigFixture.h"

#include <QImage>

namespace vorn::pages::testing {
namespace {

using EnterEnter = ConfigFixture;

// The focused widget, a spin editor for its inner line edit.
std::string enterEnterFocusName()
{
    QWidget* w = QApplication::focusWidget();
    if (w && w->objectName().startsWith(QLatin1String("qt_spinbox")))
        w = w->parentWidget();
    return w ? w->objectName().toStdString() : std::string("(none)");
}

Bytes enterEnterRegisterFrame(int reg, std::uint8_t value)
{
    return Bytes{0x02, 0xB4, static_cast<std::uint8_t>(0x2F + reg), value, 0x03};
}

TEST_F(EnterEnter, TypedValueEnterEnterPutsTheRegisterFrameOnTheLine)
{
    struct Case {
        const char* editor;
        const char* button;
        int reg;
        const char* typed;
        Qt::Key firstKey;
        Qt::Key secondKey;
        std::uint8_t sent;
    };
    const Case cases[] = {
        {"VolRychMax", "Button9", 9, "40", Qt::Key_Return, Qt::Key_Return, 0xD8},   // speed, inverted
        {"MaxRychMin", "Button22", 14, "1", Qt::Key_Enter, Qt::Key_Enter, 0xFF},     // keypad Enter
        {"TPSMaly", "Button30", 18, "77", Qt::Key_Return, Qt::Key_Enter, 77},        // TPS boundary
        {"VelkyDorMax", "Button12", 25, "120", Qt::Key_Enter, Qt::Key_Return, 120},  // position limit
        {"VolDorMin", "Button8", 22, "9", Qt::Key_Return, Qt::Key_Return, 9},
    };
    showWindow();
    std::string err;
    ASSERT_TRUE(engine.open("COM2", err)) << err;  // no polling: only what the keys send goes out
    show(blockWith({{21, 200}, {25, 10}, {26, 5}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        clock.advance(100);
        takeFrames();
        ui::RegisterSpin* own = spin(c.editor);
        own->setFocus(Qt::MouseFocusReason);
        own->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), c.firstKey);
        ASSERT_EQ(enterEnterFocusName(), c.button);
        EXPECT_EQ(document.reg(c.reg), c.sent) << "the first Enter finishes the value";
        clock.advance(100);
        EXPECT_TRUE(takeFrames().empty()) << "the first Enter sends nothing";

        QTest::keyClick(QApplication::focusWidget(), c.secondKey);
        EXPECT_TRUE(port.written.empty()) << "the register waits 50 ms for a quiet line";
        clock.advance(50);
        EXPECT_EQ(takeFrames(), std::vector<Bytes>{enterEnterRegisterFrame(c.reg, c.sent)});
    }
}

// The three numeric edits lead one to the next and on to the first TPS boundary; from there Enter,
// Enter writes that boundary. What was typed on the way stays in the block.
TEST_F(EnterEnter, TheNumericEditsLeadOnToTheFirstBoundaryWhoseZapiszTakesEnter)
{
    showWindow();
    std::string err;
    ASSERT_TRUE(engine.open("COM2", err)) << err;
    show(blockWith({{17, 33}}));
    takeFrames();
    QLineEdit* first = edit("HraNapLambda");
    first->setFocus(Qt::MouseFocusReason);
    first->selectAll();
    QTest::keyClicks(first, "60");
    for (const char* next : {"CasIgnLambdy", "VychPolMotoru", "TPSVol", "Button29"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(enterEnterFocusName(), next);
    }
    EXPECT_EQ(document.reg(6), 60);
    clock.advance(100);
    EXPECT_TRUE(takeFrames().empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    clock.advance(50);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{enterEnterRegisterFrame(17, 33)});
}

// A focused button is drawn otherwise than an unfocused one, also on the coloured regime boxes, so
// the technician sees where the next Enter goes.
TEST_F(EnterEnter, TheButtonThatTakesTheNextEnterLooksFocused)
{
    showWindow();
    for (const char* name : {"Button7", "Button22", "Button29"}) {
        SCOPED_TRACE(name);
        QPushButton* button = form->button(name);
        ASSERT_NE(button, nullptr);
        edit("HraNapLambda")->setFocus(Qt::MouseFocusReason);
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();
        EXPECT_NE(plain, focused);
    }
}

}  // namespace
}  // namespace vorn::pages::testing
