// The diagnostics page after "kasowanie błędów" or "zapis servisu" went out: the record it shows is
// no longer the unit's, so it is greyed with a note until the next read.

#include "SimToolFixture.h"

#include "ui/MainWindow.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string_view>

using namespace vorn;
using namespace vorn::testing;

namespace {

class DiagnosticsOutdated : public SimToolTest {
public:
    void SetUp() override
    {
        start();
        run(300);
        form->show();
        form->showPage(ui::Page::Diagnostics);
        readRecord();
    }
    void readRecord()
    {
        form->button("Button28")->click();
        run(600);
    }
    [[nodiscard]] QLabel* note() const { return form->label("DiagOutdated"); }
    [[nodiscard]] bool shown() const { return note() && note()->isVisible(); }
};

TEST_F(DiagnosticsOutdated, ClearingTheErrorsOrWritingTheServiceMarksTheShownRecordUntilTheNextRead)
{
    struct Case {
        const char* button;
        const char* said;
    };
    const Case cases[] = {{"Button33", "po smazání — načtěte znovu"}, {"Button34", "po zápisu — načtěte znovu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_FALSE(shown());
        EXPECT_TRUE(form->edit("CVB")->isEnabled());
        if (std::string_view(c.button) == "Button34")
            dialogs.answerQuestion(true);  // "zapis servisu" asks when the mileage was not typed
        form->button(c.button)->click();
        run(1000);
        ASSERT_TRUE(shown());
        EXPECT_EQ(note()->text(), QString::fromUtf8(c.said));
        EXPECT_FALSE(form->edit("CVB")->isEnabled()) << "a counter of the old record is greyed";
        EXPECT_TRUE(form->edit("STacho")->isEnabled()) << "the mileage stays typeable";

        readRecord();
        EXPECT_FALSE(shown());
        EXPECT_TRUE(form->edit("CVB")->isEnabled());
    }
}

TEST_F(DiagnosticsOutdated, NothingSentNothingMarked)
{
    tool->engine().close();
    form->button("Button33")->click();
    run(1000);
    EXPECT_FALSE(shown()) << "without a line the unit's record is as shown";
}

}  // namespace
