// The page "Graf" with the whole tool against the simulated unit: readings kept with the tool's clock,
// repaints coalesced to frames and skipped while the page is hidden, freezing, the span choice, and
// the wording of the figures.

#include "ChartFixture.h"

#include "model/LiveTrace.h"
#include "pages/chart/ChartController.h"

#include <QComboBox>

namespace vorn::testing {
namespace {

class ChartPage : public ChartFixture {
protected:
    void SetUp() override
    {
        unit.setBaud(0);  // replies at once, so that 100 polls a second fit
        ChartFixture::SetUp();
        // The engine can be reached only after the base SetUp has built the tool, so the interval
        // is shortened here and not before.
        tool->engine().setPollInterval(10);
    }
    pages::ChartController& ctl() { return tool->chart(); }
};

TEST_F(ChartPage, KeepsEveryReadingStampedByTheToolsClock)
{
    clock.advance(300);  // the first poll at the interval of start-up
    const std::size_t before = tool->document().trace().samples().size();
    clock.advance(1000);
    const auto samples = tool->document().trace().samples();
    // 1000 ms at one poll every 10 ms make 100 readings; one more or less depends on where the
    // edges of the second fall between two polls.
    EXPECT_GE(samples.size() - before, 99u);
    EXPECT_LE(samples.size() - before, 101u);
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_EQ(samples[i].timeMs - samples[i - 1].timeMs, 10) << i;
    // The newest reading may be one poll interval old, but no more, and the live values must be
    // the ones it was made from.
    EXPECT_LE(clock.now() - samples.back().timeMs, 10);
    EXPECT_EQ(samples.back().lambda, tool->document().live().lambda);
    EXPECT_EQ(samples.back().tps, tool->document().live().tps);
    EXPECT_EQ(samples.back().position, tool->document().live().position);
}

TEST_F(ChartPage, RepaintsAtMostOncePerFrameAndNotAtAllWhileHidden)
{
    showChart();
    form->control<QComboBox>("ChartSpan")->setCurrentIndex(0);  // 10 s: a pixel is less than a frame
    ASSERT_EQ(ctl().frameInterval(), pages::ChartController::kFrameMs);
    int atStart = chart()->frameCount();
    clock.advance(1000);  // 100 readings
    const int frames = chart()->frameCount() - atStart;
    // The extra frame allows for one that was already due when counting began. The lower bound,
    // half the full rate, catches a chart that hardly repaints without demanding that every frame
    // slot be used.
    EXPECT_LE(frames, 1000 / pages::ChartController::kFrameMs + 1);
    EXPECT_GE(frames, 1000 / pages::ChartController::kFrameMs / 2);

    // Five minutes over some 600 pixels: a pixel stands for about half a second, and the chart is
    // drawn about as often.
    form->control<QComboBox>("ChartSpan")->setCurrentIndex(2);
    const int slow = ctl().frameInterval();
    // The interval is the span divided by the chart's width in pixels: at 600 pixels, 300 000 /
    // 600 = 500 ms. The 10 s below would then allow at most 21 frames and ask for at least 10,
    // although some 1000 readings arrive.
    EXPECT_EQ(slow, static_cast<int>(300'000 / chart()->width()));
    atStart = chart()->frameCount();
    clock.advance(10'000);
    EXPECT_LE(chart()->frameCount() - atStart, 10'000 / slow + 1);
    EXPECT_GE(chart()->frameCount() - atStart, 10'000 / slow / 2);

    form->showPage(ui::Page::Readout);
    settle();
    const int hidden = chart()->frameCount();
    clock.advance(1000);
    EXPECT_EQ(chart()->frameCount(), hidden) << "a hidden chart is not drawn";

    form->showPage(ui::Page::Chart);
    settle();
    // The clock does not move between showing the page and these checks, so the single frame must
    // already reach to the present, without waiting for the next reading.
    EXPECT_EQ(chart()->frameCount(), hidden + 1) << "showing the page draws it once, up to date";
    EXPECT_EQ(ctl().shownToMs(), clock.now());
}

TEST_F(ChartPage, ShowsTheChosenSpanUpToNowWithTheThresholdsOfTheBlock)
{
    showChart();
    // Register 6 holds the lambda threshold and 18 the second TPS boundary. They are set in the
    // document directly, so the chart has to pick them up without a configuration read.
    tool->document().setRegister(6, 30);
    tool->document().setRegister(18, 120);
    clock.advance(500);
    const ui::TraceChartData& d = chart()->data();
    EXPECT_EQ(d.toMs - d.fromMs, 60'000) << "60 s unless chosen";
    EXPECT_EQ(d.lambdaThreshold, 30);
    EXPECT_EQ(d.tps2, 120);

    form->control<QComboBox>("ChartSpan")->setCurrentIndex(0);
    // No time passes after the choice, so a new span has to take effect at once and not with the
    // next reading.
    EXPECT_EQ(chart()->data().toMs - chart()->data().fromMs, 10'000);
    form->control<QComboBox>("ChartSpan")->setCurrentIndex(2);
    EXPECT_EQ(chart()->data().toMs - chart()->data().fromMs, 300'000);
}

TEST_F(ChartPage, FreezingKeepsTheDrawnSpanWhileReadingsGoOnBeingKept)
{
    showChart();
    clock.advance(500);
    click("ChartFreeze");
    EXPECT_EQ(form->button("ChartFreeze")->text(), QStringLiteral("Pokračovat"));
    const std::int64_t frozenTo = ctl().shownToMs();
    const std::size_t before = tool->document().trace().samples().size();
    const int frames = chart()->frameCount();

    clock.advance(2000);
    EXPECT_EQ(chart()->frameCount(), frames);
    EXPECT_EQ(ctl().shownToMs(), frozenTo);
    // 2000 ms at 10 ms a poll bring about 200 readings; 150 leaves room and still proves that only
    // the drawing stopped.
    EXPECT_GT(tool->document().trace().samples().size(), before + 150);

    click("ChartFreeze");
    EXPECT_EQ(form->button("ChartFreeze")->text(), QStringLiteral("Zastavit"));
    // Resuming jumps straight to the present: the clock stands still between the click and this
    // check.
    EXPECT_EQ(ctl().shownToMs(), clock.now());
}

TEST_F(ChartPage, FiguresAreWordedForTheTechnician)
{
    struct Case {
        model::LoopFigures figures;
        const char* switching;
        const char* rich;
        const char* range;
    };
    // Lambda counts are 0.02 V each, so 5 and 45 read 0.10 and 0.90 V, and the share 0.483 is
    // rounded to 48 %. With no figures the rate is still worded as 0.00, while the share and the
    // range become a dash.
    const Case cases[] = {
        {{2.5, 10, 0.483, 5, 45}, "Přepínání: 2.50 /s", "Bohatá směs: 48 %", "Lambda min/max: 0.10 / 0.90 V"},
        {{}, "Přepínání: 0.00 /s", "Bohatá směs: –", "Lambda min/max: –"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages::switchingText(c.figures), QString::fromUtf8(c.switching));
        EXPECT_EQ(pages::richShareText(c.figures), QString::fromUtf8(c.rich));
        EXPECT_EQ(pages::lambdaRangeText(c.figures), QString::fromUtf8(c.range));
    }
    showChart();
    clock.advance(300);
    // The wording functions above were called without the page; this ties the label to the same
    // function and to the figures the controller holds.
    EXPECT_EQ(text("ChartRichShare"), pages::richShareText(ctl().shownFigures()));
}

}  // namespace
}  // namespace vorn::testing
