// The window's line edit against Qt's own: set up alike, the two must look the same pixel for pixel
// while the technician is elsewhere (every register number and the other texts the window shows,
// left and right aligned, read only, disabled, tinted against the unit, on a coloured box, under the
// window's style and under plain Fusion), draw a number themselves only where they can, and put the
// cursor where a click lands as the line edit does after a number drawn by itself.

#include "model/UnitSync.h"
#include "ui/Fonts.h"
#include "ui/PanelCacheStyle.h"
#include "ui/ValueEdit.h"
#include "ui/WidgetKit.h"

#include "BothStyles.h"
#include "SamePixels.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vorn::ui {
namespace {

// How one of the window's line edits is set up; applied alike to Qt's and to the window's.
struct EditSetup {
    const char* what;
    QFont font;
    std::function<void(QLineEdit*)> make;
};

// Qt's line edit and the window's, side by side on a coloured box, and a button to take the focus.
struct EditPair {
    QWidget root;
    QGroupBox* box = nullptr;
    QLineEdit* qt = nullptr;
    ValueEdit* own = nullptr;
    QPushButton* elsewhere = nullptr;

    EditPair(QStyle* style, const EditSetup& setup)
    {
        root.resize(300, 120);
        box = makeGroup(&root, "Box", " Aktualní ", QRect(4, 4, 230, 100), sansSerifFont(16));
        setBackground(box, QColor(0, 255, 128));
        qt = new QLineEdit(QStringLiteral("0"), box);
        qt->setObjectName(QStringLiteral("Qt"));
        qt->setGeometry(8, 30, 90, 28);
        qt->setFont(setup.font);
        QLineEdit* made = makeEdit(box, "Own", "0", QRect(120, 30, 90, 28), setup.font);
        own = qobject_cast<ValueEdit*>(made);
        for (QLineEdit* e : {qt, made})
            setup.make(e);
        elsewhere = makeButton(&root, "Elsewhere", "&zapisz", QRect(240, 10, 56, 30), arialFont(10));
        testing::showAwayFromFocus(root, style, elsewhere);
    }

    void show(const QString& text)
    {
        qt->setText(text);
        own->setText(text);
    }
};

const EditSetup kSetups[] = {
    {"a live reading: read only, repainting alone", sansSerifFont(16, true),
     [](QLineEdit* e) {
         e->setReadOnly(true);
         e->setFocusPolicy(Qt::ClickFocus);
         repaintAlone(e);
     }},
    {"a register's edit, tinted against the unit", sansSerifFont(16, true),
     [](QLineEdit* e) { markAgainstUnit(e, model::RegisterMark::Differs, QStringLiteral("7")); }},
    {"right aligned, small font", arialFont(10), [](QLineEdit* e) { e->setAlignment(Qt::AlignRight); }},
    {"centred, disabled", arialFont(14, true),
     [](QLineEdit* e) {
         e->setAlignment(Qt::AlignCenter);
         e->setEnabled(false);
     }},
    {"without a frame, aligned to the bottom", arialFont(12),
     [](QLineEdit* e) {
         e->setFrame(false);
         e->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
     }},
};

class ValueEditLooks : public testing::BothStyles {
protected:
    static void expectAlike(EditPair& pair, const std::string& when)
    {
        EXPECT_TRUE(
            testing::samePixels(pair.qt->grab().toImage(), pair.own->grab().toImage(), "line edit", "value edit"))
            << when;
    }
};

TEST_P(ValueEditLooks, ShowsEveryNumberAsTheLineEditDoes)
{
    for (const EditSetup& setup : kSetups) {
        EditPair pair(style(), setup);
        ASSERT_NE(pair.own, nullptr) << "makeEdit makes the window's line edit";
        for (int v = 0; v <= 255; ++v) {
            pair.show(QString::number(v));
            // Drawn straight the first time, from its picture the second.
            for (const char* time : {"", ", again"}) {
                expectAlike(pair, std::string(setup.what) + ", " + std::to_string(v) + time);
                EXPECT_TRUE(pair.own->drewItsNumber()) << setup.what << ", " << v << time;
            }
        }
    }
}

TEST_P(ValueEditLooks, LeavesToTheLineEditWhatItCannotDrawAlike)
{
    struct Text {
        const char* text;
        bool drawnByItself;
    };
    const Text texts[] = {
        {"-12", true}, {"3,5", true}, {"0.25", true},
        {"12345678901234567890", false},  // wider than the field: scrolled by the cursor
        {"Škoda", false}, {"", false},  // not a number; nothing (a placeholder would show)
    };
    EditPair pair(style(), kSetups[1]);
    for (const Text& t : texts) {
        pair.show(QString::fromUtf8(t.text));
        expectAlike(pair, t.text);
        EXPECT_EQ(pair.own->drewItsNumber(), t.drawnByItself) << t.text;
    }
    // With the focus, or with part of the number selected, it is a line edit.
    pair.show(QStringLiteral("128"));
    pair.own->setSelection(0, 2);
    pair.qt->setSelection(0, 2);
    expectAlike(pair, "a selection");
    EXPECT_FALSE(pair.own->drewItsNumber());
    pair.own->deselect();
    pair.qt->deselect();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.root));
    pair.own->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(pair.own->hasFocus());
    (void)pair.own->grab();
    EXPECT_FALSE(pair.own->drewItsNumber()) << "with the focus";
}

INSTANTIATE_TEST_SUITE_P(Styles, ValueEditLooks, ::testing::Bool(), testing::styleName);

TEST(ValueEditClick, PutsTheCursorWhereTheLineEditWould)
{
    // A right-aligned number shown while the technician was elsewhere: the line edit finds the
    // character under the mouse by where its last paint put the text, and the last paint that was
    // a line edit's showed a shorter number.
    for (const EditSetup& setup : {kSetups[2], kSetups[1]}) {
        EditPair pair(nullptr, setup);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair.root));
        pair.show(QStringLiteral("7"));
        pair.qt->repaint();
        pair.own->repaint();
        pair.show(QStringLiteral("25,5"));
        pair.qt->repaint();
        pair.own->repaint();
        ASSERT_TRUE(pair.own->drewItsNumber());
        for (int x = 4; x < pair.qt->width() - 4; x += 3) {
            for (QLineEdit* e : {pair.qt, static_cast<QLineEdit*>(pair.own)}) {
                pair.elsewhere->setFocus(Qt::OtherFocusReason);
                e->repaint();
                QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
            }
            EXPECT_EQ(pair.own->cursorPosition(), pair.qt->cursorPosition()) << setup.what << ", x " << x;
        }
    }
}

}  // namespace
}  // namespace vorn::ui
