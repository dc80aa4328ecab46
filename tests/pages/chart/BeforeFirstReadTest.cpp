// The page "Graf" before the tool has any configuration: the lambda threshold is not known, so the
// figures counted against it show "–" with a note, and no level is drawn; the first read brings them.

#include "ChartFixture.h"

namespace vorn::testing {
namespace {

using ChartBeforeRead = ChartFixture;

TEST_F(ChartBeforeRead, ShowsNoThresholdFiguresUntilAConfigurationIsReadThenCountsThem)
{
    showChart();
    clock.advance(2000);  // live readings come in
    ASSERT_FALSE(tool->document().blockTaken());
    EXPECT_EQ(text("ChartSwitching"), QStringLiteral("Přepínání: –"));
    EXPECT_EQ(text("ChartRichShare"), QStringLiteral("Bohatá směs: –"));
    EXPECT_TRUE(text("ChartSource").contains(QStringLiteral("práh lambdy zatím není znám"))) << text("ChartSource").toStdString();
    EXPECT_FALSE(chart()->data().thresholdsKnown);
    EXPECT_TRUE(text("ChartLambdaRange").contains(QStringLiteral(" V"))) << "the lambda's range needs no threshold";

    click("Button2");
    clock.advance(1000);
    settle();
    ASSERT_TRUE(tool->document().blockTaken());
    EXPECT_TRUE(chart()->data().thresholdsKnown);
    EXPECT_EQ(chart()->data().lambdaThreshold, tool->document().reg(6));
    EXPECT_EQ(text("ChartSource"), QStringLiteral("Živá data"));
    EXPECT_TRUE(text("ChartSwitching").endsWith(QStringLiteral(" /s"))) << text("ChartSwitching").toStdString();
    EXPECT_NE(text("ChartRichShare"), QStringLiteral("Bohatá směs: –"));
}

}  // namespace
}  // namespace vorn::testing
