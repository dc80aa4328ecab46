// The register editor against Qt's own spin box: set up alike, the two must look the same pixel
// for pixel while the technician is elsewhere (every number, marked, disabled, on a coloured box,
// under the window's style and under plain Fusion), and answer the same keys, wheel and focus
// changes with the same text, value and signals.

#include "model/UnitSync.h"
#include "ui/Fonts.h"
#include "ui/PanelCacheStyle.h"
#include "ui/RegisterSpin.h"
#include "ui/WidgetKit.h"

#include "BothStyles.h"
#include "SamePixels.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn::ui {
namespace {

// One editor of each kind on a coloured box, as the register page has them, and a button to take
// the focus away.
struct Pair {
    QWidget root;
    QGroupBox* box = nullptr;
    QSpinBox* qt = nullptr;
    RegisterSpin* own = nullptr;
    QPushButton* elsewhere = nullptr;

    Pair(QStyle* style, const QFont& font, bool alone)
    {
        root.resize(260, 120);
        box = makeGroup(&root, "Box", "bieg jałowy", QRect(4, 4, 200, 100), arialFont(12, true));
        setBackground(box, QColor(0, 255, 128));
        qt = new QSpinBox(box);
        qt->setObjectName(QStringLiteral("Qt"));
        qt->setGeometry(8, 24, 64, 30);
        qt->setFont(font);
        qt->setRange(0, 255);
        qt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        own = makeSpin(box, "Own", QRect(100, 24, 64, 30), font);
        for (QAbstractSpinBox* s : {static_cast<QAbstractSpinBox*>(qt), static_cast<QAbstractSpinBox*>(own)}) {
            keepOwnPalette(s);
            if (alone)
                repaintAlone(s);
        }
        elsewhere = makeButton(&root, "Elsewhere", "&zapisz", QRect(210, 10, 46, 30), arialFont(10));
        testing::showAwayFromFocus(root, style, elsewhere);
    }
};

class RegisterSpinLooks : public testing::BothStyles {
protected:
    static void expectAlike(Pair& pair, const std::string& when)
    {
        EXPECT_TRUE(testing::samePixels(pair.qt->grab().toImage(), pair.own->grab().toImage(), "spin box",
                                        "register editor"))
            << when;
    }
};

TEST_P(RegisterSpinLooks, ShowsEveryNumberAsTheSpinBoxDoes)
{
    // The register page's font and a small one; marked against the unit (a tinted field that
    // fills itself, kept as pictures) and not.
    struct Setup {
        const char* what;
        QFont font;
        bool marked;
    };
    const Setup setups[] = {
        {"page font, marked", arialFont(21, true), true},
        {"page font, unmarked", arialFont(21, true), false},
        {"small font, marked", arialFont(10), true},
    };
    for (const Setup& setup : setups) {
        Pair pair(style(), setup.font, true);
        if (setup.marked) {
            markAgainstUnit(pair.qt, model::RegisterMark::Differs, QStringLiteral("1"));
            markAgainstUnit(pair.own, model::RegisterMark::Differs, QStringLiteral("1"));
        }
        for (int value = 0; value <= 255; ++value) {
            pair.qt->setValue(value);
            pair.own->setValue(value);
            expectAlike(pair, std::string(setup.what) + ", " + std::to_string(value));
            if (HasFailure())
                return;
        }
        // Numbers shown again, as a read after a file load shows the unit's: the field with the
        // number on it is made after a number's second showing on a field and laid in one copy
        // from its third on, and looks the same. Two numbers in turn (40 is shown on another
        // field first: 255 turned the up arrow off), more than are kept, another tint and back.
        struct Showing {
            int value;
            bool face;
        };
        const std::vector<Showing> showings = {
            {40, false}, {200, false}, {40, false}, {200, false}, {40, true}, {200, true},
            {7, false},  {8, false},   {9, false},  {7, false},   {8, false}, {9, false},
            {7, true},   {8, true},    {9, true},   {40, false},  {40, false}, {40, true}};
        const auto show = [&](int value, bool expected, const std::string& when, bool fills) {
            pair.qt->setValue(value);
            pair.own->setValue(value);
            expectAlike(pair, when);
            RegisterSpin::makeWantedFaces();  // what the loop does a little after the frame
            // Plain Fusion keeps no pictures, and a field that does not fill itself has no picture
            // of its own: no faces either.
            EXPECT_EQ(pair.own->laidAFace(), expected && fills && GetParam()) << when;
        };
        for (std::size_t i = 0; i < showings.size(); ++i)
            show(showings[i].value, showings[i].face,
                 std::string(setup.what) + ", again " + std::to_string(showings[i].value) + " (" +
                     std::to_string(i) + ")",
                 setup.marked);
        const model::RegisterMark mark = setup.marked ? model::RegisterMark::Differs : model::RegisterMark::Same;
        for (model::RegisterMark tint : {model::RegisterMark::Unknown, mark}) {
            markAgainstUnit(pair.qt, tint, QStringLiteral("1"));
            markAgainstUnit(pair.own, tint, QStringLiteral("1"));
            const bool back = tint == mark;
            const std::string what = std::string(setup.what) + (back ? ", the first tint again" : ", another tint");
            // Faces are kept per field: the first tint's face of 40 is there when it comes back.
            // A tinted field fills itself; an untinted one of the unmarked setup does not.
            const bool fills = !back || setup.marked;
            show(40, back, what, fills);
            if (!back) {
                show(40, false, what + ", twice", fills);
                show(40, true, what + ", thrice", fills);
            }
        }
        if (HasFailure())
            return;
    }
}

TEST_P(RegisterSpinLooks, FollowsWhatTheSpinBoxShowsOfItsStateAndItsBox)
{
    Pair pair(style(), arialFont(21, true), true);
    struct Change {
        const char* what;
        std::function<void(QAbstractSpinBox*)> make;
    };
    const Change changes[] = {
        {"the same as the unit", [](QAbstractSpinBox* s) { markAgainstUnit(s, model::RegisterMark::Same); }},
        {"not known in the unit", [](QAbstractSpinBox* s) { markAgainstUnit(s, model::RegisterMark::Unknown); }},
        {"the top of the range", [](QAbstractSpinBox* s) { s->setProperty("value", 255); }},
        {"the bottom of the range", [](QAbstractSpinBox* s) { s->setProperty("value", 0); }},
        {"disabled", [](QAbstractSpinBox* s) { s->setEnabled(false); }},
        {"a box turned red",
         [](QAbstractSpinBox* s) {
             if (s->objectName() == QLatin1String("Own"))
                 setBackground(s->parentWidget(), QColor(255, 0, 0));
         }},
        {"enabled again", [](QAbstractSpinBox* s) { s->setEnabled(true); }},
        {"differs from the unit", [](QAbstractSpinBox* s) { markAgainstUnit(s, model::RegisterMark::Differs, "9"); }},
        {"a middle value", [](QAbstractSpinBox* s) { s->setProperty("value", 128); }},
    };
    // Both editors sit on one box; the spin box is compared with the box's colour in effect.
    expectAlike(pair, "as made");
    for (const Change& change : changes) {
        change.make(pair.qt);
        change.make(pair.own);
        QApplication::processEvents();
        expectAlike(pair, change.what);
        expectAlike(pair, std::string(change.what) + ", drawn again");
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, RegisterSpinLooks, ::testing::Bool(), testing::styleName);

// ---------------------------------------------------------------------------------------------
// Behaviour, key for key against the spin box.

// What an editor did: its text and value after the script, every value it announced, and how
// often it said it was finished.
struct Outcome {
    QString text;
    int value = 0;
    std::vector<int> announced;
    int finished = 0;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "text \"" << o.text.toStdString() << "\", value " << o.value << ", announced {";
    for (int v : o.announced)
        out << ' ' << v;
    return out << " }, finished " << o.finished;
}

using Script = std::function<void(QAbstractSpinBox* editor, QWidget* elsewhere)>;

QString textOf(QAbstractSpinBox* editor)
{
    if (auto* own = qobject_cast<RegisterSpin*>(editor))
        return own->text();
    return editor->text();
}

Outcome run(QAbstractSpinBox* editor, QWidget* elsewhere, int start, bool tracking, const Script& script)
{
    editor->setKeyboardTracking(tracking);
    editor->setProperty("value", start);
    elsewhere->setFocus(Qt::OtherFocusReason);
    QSignalSpy announced(editor, SIGNAL(valueChanged(int)));
    QSignalSpy finished(editor, &QAbstractSpinBox::editingFinished);
    script(editor, elsewhere);
    Outcome o;
    o.text = textOf(editor);
    o.value = editor->property("value").toInt();
    for (const QList<QVariant>& args : announced)
        o.announced.push_back(args.at(0).toInt());
    o.finished = static_cast<int>(finished.count());
    return o;
}

void focusByTab(QAbstractSpinBox* editor) { editor->setFocus(Qt::TabFocusReason); }

void type(QAbstractSpinBox* editor, const char* keys) { QTest::keyClicks(editor, QString::fromLatin1(keys)); }

void key(QAbstractSpinBox* editor, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(editor, k, mods);
}

void wheel(QAbstractSpinBox* editor, int notches)
{
    const QPointF at(editor->width() / 2.0, editor->height() / 2.0);
    QWheelEvent event(at, editor->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &event);
}

TEST(RegisterSpinBehaves, AnswersKeysWheelAndFocusAsTheSpinBoxDoes)
{
    struct Case {
        const char* what;
        int start;
        bool tracking;
        Script script;
    };
    const Case cases[] = {
        {"a number typed over the selection, then Enter", 17, true,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             type(e, "42");
             key(e, Qt::Key_Return);
         }},
        {"a digit that would pass the top is refused", 17, true,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             type(e, "300");
         }},
        {"a cleared field goes back to the value when the focus leaves", 80, true,
         [](QAbstractSpinBox* e, QWidget* away) {
             focusByTab(e);
             key(e, Qt::Key_Backspace);
             away->setFocus(Qt::TabFocusReason);
         }},
        {"a leading zero is dropped when the focus leaves", 3, true,
         [](QAbstractSpinBox* e, QWidget* away) {
             focusByTab(e);
             type(e, "07");
             away->setFocus(Qt::TabFocusReason);
         }},
        {"steps up stop at the top", 253, true,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             for (int i = 0; i < 4; ++i)
                 key(e, Qt::Key_Up);
         }},
        {"a page down stops at the bottom", 5, true,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             key(e, Qt::Key_PageDown);
         }},
        {"a step from a number typed and not yet taken", 10, false,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             type(e, "50");
             key(e, Qt::Key_Up);
         }},
        {"without tracking a typed number waits for Enter", 10, false,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             type(e, "12");
             key(e, Qt::Key_Enter);
         }},
        {"without tracking a typed number waits for the focus to leave", 10, false,
         [](QAbstractSpinBox* e, QWidget* away) {
             focusByTab(e);
             type(e, "99");
             away->setFocus(Qt::TabFocusReason);
         }},
        {"Enter on an unchanged value announces it again", 64, true,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             key(e, Qt::Key_Return);
             key(e, Qt::Key_Return);
         }},
        {"a sign is refused", 64, true,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             type(e, "-5");
         }},
        {"the wheel steps", 100, true, [](QAbstractSpinBox* e, QWidget*) { wheel(e, 3); }},
        {"keys sent to an editor without the focus", 20, true,
         [](QAbstractSpinBox* e, QWidget*) {
             key(e, Qt::Key_End);
             key(e, Qt::Key_Backspace);
             type(e, "5");
             key(e, Qt::Key_Down);
         }},
        {"a value set while focused shows at once", 20, true,
         [](QAbstractSpinBox* e, QWidget*) {
             focusByTab(e);
             e->setProperty("value", 201);
         }},
        {"a value set elsewhere shows when it takes the focus", 20, true,
         [](QAbstractSpinBox* e, QWidget*) {
             e->setProperty("value", 202);
             e->setProperty("value", 9);
             focusByTab(e);
             key(e, Qt::Key_End);
             type(e, "9");
         }},
    };
    Pair pair(nullptr, arialFont(21, true), true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.root));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome qt = run(pair.qt, pair.elsewhere, c.start, c.tracking, c.script);
        const Outcome own = run(pair.own, pair.elsewhere, c.start, c.tracking, c.script);
        EXPECT_EQ(own, qt);
    }
}

TEST(RegisterSpinBehaves, LeavesItsFieldAloneWhileTheTechnicianIsElsewhere)
{
    // A new block sets the editors without the focus: the field (a line edit that lays out its
    // text anew on every change) is not touched until it is needed, and the editor draws the
    // number itself meanwhile.
    Pair pair(nullptr, arialFont(21, true), true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.root));
    auto* field = pair.own->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QSignalSpy fieldChanges(field, &QLineEdit::textChanged);
    QSignalSpy announced(pair.own, &RegisterSpin::valueChanged);
    for (int v : {5, 77, 140})
        pair.own->setValue(v);
    EXPECT_EQ(pair.own->value(), 140);
    EXPECT_EQ(announced.count(), 3) << "every new value is announced at once";
    EXPECT_EQ(field->text(), QStringLiteral("0")) << "the field is left as it was";
    EXPECT_TRUE(field->isHidden());
    EXPECT_EQ(pair.own->cleanText(), QStringLiteral("140")) << "the number is known without the field";

    pair.own->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(field->isHidden()) << "the field comes up with the focus";
    EXPECT_EQ(field->text(), QStringLiteral("140"));
    pair.elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(field->isHidden()) << "and goes when the focus leaves";
    EXPECT_EQ(fieldChanges.count(), 0) << "the field's own signal is never raised by a value set";
}

TEST(RegisterSpinBehaves, AClickOnTheNumberPutsTheCursorWhereItFell)
{
    // The field is hidden until the click gives the editor the focus; the click then reaches the
    // field, as it would have reached the spin box's field.
    Pair pair(nullptr, arialFont(21, true), true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.root));
    pair.qt->setValue(123);
    pair.own->setValue(123);
    QApplication::processEvents();  // the spin box's field has painted its number, as on the page
    for (QAbstractSpinBox* e : {static_cast<QAbstractSpinBox*>(pair.qt), static_cast<QAbstractSpinBox*>(pair.own)}) {
        auto* field = e->findChild<QLineEdit*>();
        const QRect area = field->geometry();
        // Just left of the last digit's right half: the cursor lands before the "3".
        const QPoint at(area.right() - 2 - QFontMetrics(field->font()).horizontalAdvance(QLatin1Char('3')) / 2 - 1,
                        area.center().y());
        // The spin box's field lies over it and takes the click; the register editor's is hidden.
        if (e == pair.qt)
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, at - area.topLeft());
        else
            QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, at);
    }
    auto* qtField = pair.qt->findChild<QLineEdit*>();
    auto* ownField = pair.own->findChild<QLineEdit*>();
    EXPECT_TRUE(pair.own->hasFocus());
    EXPECT_FALSE(ownField->isHidden());
    EXPECT_EQ(ownField->cursorPosition(), qtField->cursorPosition());
    EXPECT_EQ(ownField->cursorPosition(), 2);
}

}  // namespace
}  // namespace vorn::ui
