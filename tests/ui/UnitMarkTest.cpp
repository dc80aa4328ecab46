// The marks of how an editor stands to the unit (ui::markAgainstUnit): where the tint shows, and
// that marking a spin box again and again leaves its own palette alone. The style keeps a picture
// of a spin box per palette it was drawn with, and a palette set anew is a new one each time, so a
// spin box re-tinted at every read and every lost line filled Qt's picture cache.

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QLineEdit>
#include "ui/RegisterSpin.h"
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using vorn::model::RegisterMark;
namespace colors = vorn::ui::colors;

TEST(UnitMark, TintsASpinBoxInItsFieldAndKeepsItsOwnPaletteThroughEveryChange)
{
    QWidget page;
    vorn::ui::RegisterSpin* spin = vorn::ui::makeSpin(&page, "VolDorMax", QRect(0, 0, 60, 24), vorn::ui::arialFont(12));
    QLineEdit* edit = vorn::ui::makeEdit(&page, "HraNapLambda", "30", QRect(0, 30, 60, 24), vorn::ui::arialFont(12));
    page.show();
    const QColor plain = spin->palette().color(QPalette::Base);
    const qint64 spinPalette = spin->palette().cacheKey();

    ASSERT_NE(vorn::ui::markShownIn(spin), spin);
    EXPECT_EQ(vorn::ui::markShownIn(spin)->parent(), spin);
    EXPECT_EQ(vorn::ui::markShownIn(edit), edit);

    struct Step {
        RegisterMark mark;
        QColor tint;
    };
    const Step steps[] = {{RegisterMark::Unknown, colors::kUnknownInUnit},
                          {RegisterMark::Differs, colors::kDiffersFromUnit},
                          {RegisterMark::Same, plain},
                          {RegisterMark::Unknown, colors::kUnknownInUnit},
                          {RegisterMark::Same, plain}};
    for (int round = 0; round < 3; ++round) {
        for (const Step& s : steps) {
            SCOPED_TRACE(static_cast<int>(s.mark));
            vorn::ui::markAgainstUnit(spin, s.mark, QStringLiteral("7"));
            vorn::ui::markAgainstUnit(edit, s.mark, QStringLiteral("7"));
            (void)spin->grab();  // drawn as on screen
            EXPECT_EQ(vorn::ui::markShownIn(spin)->palette().color(QPalette::Base), s.tint);
            EXPECT_EQ(edit->palette().color(QPalette::Base), s.tint);
            EXPECT_EQ(spin->palette().cacheKey(), spinPalette) << "the spin box's own palette was set anew";
        }
    }
    EXPECT_EQ(spin->toolTip(), QString());
}

TEST(UnitMark, AnEditorFirstMarkedTheSameGetsItsOwnBaseBackAfterATint)
{
    // The first mark leaves the editor as it is; its own base must still be known when a later
    // tint is taken off again.
    QWidget page;
    vorn::ui::RegisterSpin* spin = vorn::ui::makeSpin(&page, "VolDorMax", QRect(0, 0, 60, 24), vorn::ui::arialFont(12));
    QLineEdit* edit = vorn::ui::makeEdit(&page, "HraNapLambda", "30", QRect(0, 30, 60, 24), vorn::ui::arialFont(12));
    page.show();
    for (QWidget* editor : {static_cast<QWidget*>(spin), static_cast<QWidget*>(edit)}) {
        QWidget* field = vorn::ui::markShownIn(editor);
        const QColor plain = field->palette().color(QPalette::Base);
        vorn::ui::markAgainstUnit(editor, RegisterMark::Same);
        EXPECT_EQ(field->palette().color(QPalette::Base), plain);
        EXPECT_EQ(vorn::ui::unitMarkBases(editor).value(0), plain);
        vorn::ui::markAgainstUnit(editor, RegisterMark::Differs, QStringLiteral("4"));
        EXPECT_EQ(field->palette().color(QPalette::Base), colors::kDiffersFromUnit);
        EXPECT_EQ(editor->toolTip(), QStringLiteral("Liší se od ŘJ, v ŘJ je 4"));
        EXPECT_EQ(vorn::ui::unitMarkBases(editor).value(0), plain) << "the tint taken for the editor's own base";
        vorn::ui::markAgainstUnit(editor, RegisterMark::Same);
        EXPECT_EQ(field->palette().color(QPalette::Base), plain);
        EXPECT_EQ(editor->toolTip(), QString());
    }
}

TEST(UnitMark, AnEditorMadeAfterAnotherWasDestroyedStartsUnmarked)
{
    // The marks are kept by editor; a new editor at the address of a destroyed one is not marked.
    for (int round = 0; round < 20; ++round) {
        auto* edit = vorn::ui::makeEdit(nullptr, "HraNapLambda", "30", QRect(0, 0, 60, 24), vorn::ui::arialFont(12));
        vorn::ui::markAgainstUnit(edit, RegisterMark::Unknown);
        EXPECT_EQ(edit->palette().color(QPalette::Base), colors::kUnknownInUnit) << "round " << round;
        delete edit;
    }
}

}  // namespace
