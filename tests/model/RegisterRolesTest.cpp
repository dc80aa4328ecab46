// What the rest of the tool asks the register table by role: a regime's limits and speeds, the rows
// of one role. The numbers are restated here on purpose.

#include "model/Registers.h"

#include <gtest/gtest.h>

#include <array>

using namespace vorn::model;

namespace {

TEST(RegisterRoles, EachRegimeFindsItsPositionLimitsAndSpeedsByRole)
{
    struct Case {
        Regime regime;
        int positionMax, positionMin, speedMax, speedMin;
    };
    const Case cases[] = {
        {Regime::Idle, 21, 22, 9, 8},
        {Regime::Small, 23, 24, 11, 10},
        {Regime::Large, 25, 26, 13, 12},
        {Regime::Maximum, 27, 28, 15, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.regime));
        EXPECT_EQ(regimeRegister(c.regime, Role::PositionMax), c.positionMax);
        EXPECT_EQ(regimeRegister(c.regime, Role::PositionMin), c.positionMin);
        EXPECT_EQ(regimeRegister(c.regime, Role::SpeedMax), c.speedMax);
        EXPECT_EQ(regimeRegister(c.regime, Role::SpeedMin), c.speedMin);
    }
    // A role no row of the regime has, and no regime at all, find nothing.
    EXPECT_EQ(regimeRegister(Regime::Idle, Role::Status), 0);
    EXPECT_EQ(regimeRegister(Regime::None, Role::PositionMax), 0);
}

TEST(RegisterRoles, AnotherTableAnswersFromItsOwnRows)
{
    // A table whose idle limits sit elsewhere: the look-up follows the rows, not an arithmetic.
    constexpr std::array<RegisterRow, 2> rows{{
        {5, "A", Encoding::Plain, Regime::Idle, Role::PositionMin, true, "A", ""},
        {9, "B", Encoding::Plain, Regime::Idle, Role::PositionMax, true, "B", ""},
    }};
    static_assert(regimeRegister(Regime::Idle, Role::PositionMax, rows) == 9);
    EXPECT_EQ(regimeRegister(Regime::Idle, Role::PositionMin, rows), 5);
    EXPECT_EQ(regimeRegister(Regime::Small, Role::PositionMin, rows), 0);
}

TEST(RegisterRoles, TheRowsOfARoleAreTheRegistersThatPlayIt)
{
    EXPECT_EQ(registersWithRole(Role::EmulationLimit), (RegisterSet{29, 30, 31, 32}));
    EXPECT_EQ(registersWithRole(Role::Status), (RegisterSet{1, 3, 7}));
    EXPECT_EQ(registersWithRole(Role::TpsBoundary), (RegisterSet{17, 18, 19}));
    EXPECT_EQ(registersWithRole(Role::Unshown), (RegisterSet{4, 16, 20}));
    EXPECT_EQ(countWithRole(Role::EmulationLimit), 4);
    EXPECT_EQ(countWithRole(Role::PositionMax), 4);
}

TEST(RegisterRoles, TheNamesTheCodeUsesAreTheNumbersOfTheirRows)
{
    const std::pair<int, int> named[] = {
        {reg::STAVJ, 1},      {reg::TPSST, 3},      {reg::HraNapLambda, 6}, {reg::LAMST, 7},
        {reg::VolRychMin, 8}, {reg::MaxRychMax, 15}, {reg::TPSVol, 17},     {reg::TPSVelky, 19},
        {reg::VolDorMax, 21}, {reg::MaxDorMin, 28},  {reg::Prom29, 29},     {reg::Prom32, 32},
    };
    for (const auto& [constant, number] : named)
        EXPECT_EQ(constant, number);
}

}  // namespace
