// One name per register: the register page's caption (as its layout tables draw it), else the name
// TESTER.INI gives, else the register's own.

#include "model/RegisterCaptions.h"
#include "model/Registers.h"
#include "pages/registers/RegistersLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::pages::testing {
namespace {

QString captionFromLayout(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

TEST(RegisterCaptions, AreTheRegisterPagesOwnWordsThenTesterIniThenTheRegistersName)
{
    // Every position and speed editor: its regime group, its section and its row, as the page shows them.
    for (const model::RegisterRow& row : model::registers()) {
        int r = -1;
        switch (row.role) {
        case model::Role::PositionMax: r = 0; break;
        case model::Role::PositionMin: r = 1; break;
        case model::Role::SpeedMax: r = 2; break;
        case model::Role::SpeedMin: r = 3; break;
        default: continue;
        }
        SCOPED_TRACE(std::string(row.name));
        const auto& group = kRegimeGroups[static_cast<std::size_t>(row.regime)];
        EXPECT_EQ(model::registerPageCaption(row.number),
                  captionFromLayout(group.caption) + QStringLiteral(" – ")
                      + captionFromLayout(r < 2 ? kPositionSection : kSpeedSection) + QLatin1Char(' ')
                      + captionFromLayout(kRegimeRowLabels[static_cast<std::size_t>(r)]));
    }
    for (std::size_t i = 0; i < kTpsGroups.size(); ++i)
        EXPECT_EQ(model::registerPageCaption(17 + static_cast<int>(i)), captionFromLayout(kTpsGroups[i].caption));
    for (const auto& numeric : kNumericEdits)
        EXPECT_EQ(model::registerPageCaption(model::findRegister(numeric.edit)->number), captionFromLayout(numeric.panelCaption));

    struct Case {
        int reg;
        const char* ini;
        const char* shown;
    };
    const Case cases[] = {
        {8, "Volnoběž dolů", "bieg jałowy – szybkość silnika krok. dół"},  // the page's caption first
        {27, "", "maxymalne – pozycia silnika krok. MAX"},
        {18, "", "2 garnica TPSu"},
        {7, "", "LAMST"},
        {30, "Hranice Max 1", "Hranice Max 1"},  // the lambda page shows TESTER.INI's name
        {29, "", "Prom29"},
        {4, "", "registr 4"},
        {16, "  rezerva ", "rezerva"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model::registerDisplayName(c.reg, QString::fromUtf8(c.ini)), QString::fromUtf8(c.shown)) << c.reg;
}

}  // namespace
}  // namespace vorn::pages::testing
