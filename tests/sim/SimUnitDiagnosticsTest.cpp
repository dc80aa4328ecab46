// The on-board record: its layout, clearing the error counters, and the service record.

#include "UnitDriver.h"

#include <gtest/gtest.h>

using namespace vorn::sim;
using namespace vorn::sim::testing;

TEST(SimUnitDiagnostics, ReportsTheFactoryRecordLaidOutByteByByte)
{
    UnitDriver d;
    const Bytes expected = {
        0x02,              // lead
        23, 7, 19,         // version, model, production 2019
        0x39, 0x30, 0x00,  // total operating time 12345
        0x94, 0x26, 0x00,  // on gas 9876
        0x40, 0xE2, 0x01,  // mileage 123456
        14, 6, 23, 3,      // last service 14/06/23, number 3
        2, 0, 5, 0,        // idle: rich 2, lean 5
        0, 0, 1, 0,        // small load: rich 0, lean 1
        3, 0, 0, 0,        // large load: rich 3, lean 0
        0, 0, 4, 0,        // maximum load: rich 0, lean 4
        0x03,              // trail
    };
    EXPECT_EQ(d.diag(), expected);
}

TEST(SimUnitDiagnostics, ClearingErrorsZeroesTheEightCountersAndNothingElse)
{
    UnitDriver d;
    const auto before = d.diag();
    d.ask({0x02, 0x90, 0x03});
    const auto after = d.diag();
    ASSERT_EQ(after.size(), 34u);
    for (std::size_t i = 0; i < 17; ++i)
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    for (std::size_t i = 17; i < 33; ++i)
        EXPECT_EQ(after[i], 0) << "byte " << i;
    EXPECT_EQ(after[33], 0x03);
}

TEST(SimUnitDiagnostics, TheSevenServiceFramesSetDateNumberAndMileage)
{
    // 14 December 2026, the workshop constant 91 and a mileage of 65 836; the unit counts the record
    // as its fourth (the factory record says three), whatever the constant.
    UnitDriver d;
    const Bytes frames[] = {
        {0x02, 0x14, 0x5C, 0x0E, 0x03}, {0x02, 0x14, 0x5D, 0x0C, 0x03}, {0x02, 0x14, 0x5E, 0x1A, 0x03},
        {0x02, 0x14, 0x5F, 0x5B, 0x03}, {0x02, 0x14, 0x59, 0x2C, 0x03}, {0x02, 0x14, 0x5A, 0x01, 0x03},
        {0x02, 0x14, 0x5B, 0x01, 0x03},
    };
    for (const auto& f : frames)
        EXPECT_TRUE(d.ask(f, 50 * kMillisecond).empty());
    const auto diag = d.diag();
    EXPECT_EQ(Bytes(diag.begin() + 10, diag.begin() + 17), (Bytes{0x2C, 0x01, 0x01, 0x0E, 0x0C, 0x1A, 0x04}));
    for (const auto& f : frames)
        d.ask(f, 50 * kMillisecond);
    EXPECT_EQ(d.diag()[16], 0x05) << "a second service record is the fifth";
}

TEST(SimUnitDiagnostics, EachMileageFrameSetsItsOwnByte)
{
    UnitDriver d;
    d.ask({0x02, 0x14, 0x5A, 0x77, 0x03});
    const auto diag = d.diag();
    EXPECT_EQ(Bytes(diag.begin() + 10, diag.begin() + 13), (Bytes{0x40, 0x77, 0x01}));
}
