// One live feed: a poll reply becomes one stamped reading in the document (time, counts, load
// regime), kept in its trace; the regime the pages show follows the block's boundaries and the TPS
// direction; volts are written by one function.

#include "model/ConfigDocument.h"
#include "model/LoadRegime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn::model;

namespace {

ConfigBlock withBoundaries(int t1, int t2, int t3)
{
    ConfigBlock b;
    b.setReg(17, static_cast<std::uint8_t>(t1));
    b.setReg(18, static_cast<std::uint8_t>(t2));
    b.setReg(19, static_cast<std::uint8_t>(t3));
    return b;
}

TEST(LiveFeed, VoltsAreWrittenWithTwoDecimalsOrOneForTheChartsAxis)
{
    const struct {
        int count;
        const char* two;
        const char* one;
    } cases[] = {
        {0, "0.00", "0.0"}, {1, "0.02", "0.0"},  {2, "0.04", "0.0"},   {3, "0.06", "0.1"},  {5, "0.10", "0.1"},
        {25, "0.50", "0.5"}, {29, "0.58", "0.6"}, {60, "1.20", "1.2"}, {127, "2.54", "2.5"}, {255, "5.10", "5.1"},
        {-25, "-0.50", "-0.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(voltsNumber(c.count).toStdString(), c.two) << c.count;
        EXPECT_EQ(voltsNumber(c.count, 1).toStdString(), c.one) << c.count;
    }
    // Every count a reading can hold is written as the recording, the chart and its axis always
    // wrote it (0.02 V a count through a double).
    for (int count = 0; count <= 255; ++count) {
        EXPECT_EQ(voltsNumber(count), QString::number(count * 0.02, 'f', 2)) << count;
        EXPECT_EQ(voltsNumber(count, 1), QString::number(count * 0.02, 'f', 1)) << count;
    }
}

TEST(LiveFeed, AReadingIsStampedWithItsTimeItsCountsAndTheRegimeItFallsIn)
{
    const struct {
        int tps;
        bool rising;
        ConfigBlock block;
        Regime regime;
    } cases[] = {
        {50, true, withBoundaries(50, 100, 150), Regime::Idle},     {51, true, withBoundaries(50, 100, 150), Regime::Small},
        {101, true, withBoundaries(50, 100, 150), Regime::Large},   {151, true, withBoundaries(50, 100, 150), Regime::Maximum},
        {200, false, withBoundaries(200, 150, 100), Regime::Idle},  {150, false, withBoundaries(200, 150, 100), Regime::Small},
        {99, false, withBoundaries(200, 150, 100), Regime::Maximum}, {0, true, ConfigBlock{}, Regime::Idle},
        {1, true, ConfigBlock{}, Regime::Maximum},
    };
    for (const auto& c : cases) {
        const Reading r = stampReading(1234, {static_cast<std::uint8_t>(c.tps), 30, 200}, c.block, c.rising);
        EXPECT_EQ(r, (Reading{1234, static_cast<std::uint8_t>(c.tps), 30, 200, c.regime}))
            << "tps " << c.tps << (c.rising ? " rising" : " falling");
    }
}

TEST(LiveFeed, TheDocumentKeepsEachReadingOnceAndSaysSoOnce)
{
    ConfigDocument document;
    ASSERT_TRUE(document.takeBlock([] {
        ConfigBytes b{};
        b.front() = 0x01;
        b.back() = 0x03;
        b[3] = 0x01;  // TPS rises with load
        b[17] = 50, b[18] = 100, b[19] = 150;
        return b;
    }(), ConfigDocument::Source::Unit));
    EXPECT_EQ(document.live(), (Reading{0, 0, 0, 0, Regime::Idle})) << "before the first reading";
    int notices = 0;
    QObject::connect(&document, &ConfigDocument::liveChanged, [&] { ++notices; });

    document.takeReading(100, {40, 20, 10});
    document.takeReading(350, {120, 21, 11});
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(document.live(), (Reading{350, 120, 21, 11, Regime::Large}));
    EXPECT_EQ(document.regime(), Regime::Large);
    const auto kept = document.trace().samples();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], (Reading{100, 40, 20, 10, Regime::Idle}));
    EXPECT_EQ(kept[1], document.live());
}

TEST(LiveFeed, TheRegimeShownFollowsANewBoundaryOrDirectionBeforeThePagesHearOfIt)
{
    ConfigDocument document;
    document.setRegister(17, 50);
    document.setRegister(18, 100);
    document.setRegister(19, 150);
    document.takeReading(10, {120, 0, 0});
    ASSERT_EQ(document.regime(), Regime::Large);

    std::vector<Regime> seen;
    QObject::connect(&document, &ConfigDocument::changed, [&] { seen.push_back(document.regime()); });
    document.setRegister(19, 110);         // 120 is beyond the third boundary now
    document.commitStatus(0x00, 0x00);     // TPS falls with load: 120 >= 50 is idle
    EXPECT_EQ(seen, (std::vector<Regime>{Regime::Maximum, Regime::Idle}));
    // The kept reading keeps the regime it came in.
    EXPECT_EQ(document.trace().samples().back().regime, Regime::Large);
    EXPECT_EQ(document.live().regime, Regime::Large);
}

}  // namespace
