#include "ToolFixture.h"

#include "ui/Colors.h"
#include "ui/WidgetKit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLabel>

#include <map>

using namespace vorn::testing;
namespace colors = vorn::ui::colors;
namespace ui = vorn::ui;

namespace {
const QColor kGaugeRed(255, 0, 0);
const QColor kGaugeGreen(0, 128, 0);
}  // namespace

class LiveMonitor : public ToolTest {
public:
    void SetUp() override
    {
        start(QByteArray("[Komunikace]\nPort=COM2\nObeznik=100\n"));
        auto& b = tool->document();
        b.setRegister(6, 30);    // lambda threshold
        b.setRegister(17, 50);
        b.setRegister(18, 100);
        b.setRegister(19, 150);
        b.setRegister(21, 128);  // idle Max
        b.setRegister(22, 64);   // idle Min
        b.setRegister(23, 200);  // small load Max
        b.setRegister(24, 100);  // small load Min
    }
    void reply(std::uint8_t tps, std::uint8_t lambda, std::uint8_t position)
    {
        clock.advance(100);
        port.deliver({0x02, tps, lambda, position, 0x00, 0x03});
    }
    QString regimeGroupInRed() const
    {
        QString red;
        for (const char* g : {"GroupBox2", "GroupBox10", "GroupBox11", "GroupBox12"}) {
            const QColor c = vorn::ui::background(form->group(g));
            if (c == colors::kRegimeCurrent)
                red += QString::fromLatin1(g);
            else
                EXPECT_EQ(c, colors::kRegimeNormal) << g;
        }
        return red;
    }
};

TEST_F(LiveMonitor, APollReplyShowsOnThePageInFrontAndAPageBehindShowsTheLatestAsItComesToTheFront)
{
    reply(120, 25, 77);
    EXPECT_EQ(form->edit("TPS")->text(), QStringLiteral("120"));
    EXPECT_EQ(form->edit("Lambda")->text(), QStringLiteral("25"));
    EXPECT_EQ(form->edit("Poloha")->text(), QStringLiteral("77"));
    EXPECT_EQ(form->gauge("lambdaCG1")->value(), 25);
    EXPECT_EQ(form->label("L3")->text(), QStringLiteral("0")) << "the read-out page behind is not drawn for nobody";

    // The read-out page comes to the front with the reading that came while it was behind.
    form->showPage(ui::Page::Readout);
    EXPECT_EQ(form->label("L3")->text(), QStringLiteral("120"));
    EXPECT_EQ(form->label("L2")->text(), QStringLiteral("25"));
    EXPECT_EQ(form->label("L4")->text(), QStringLiteral("77"));
    EXPECT_EQ(form->label("NapetiL")->text(), QStringLiteral("0.50 V"));
    EXPECT_EQ(form->label("NapetiT")->text(), QStringLiteral("2.40 V"));
    EXPECT_EQ(form->gauge("TPSAnalog")->value(), 120);
    EXPECT_EQ(form->gauge("PolohaAnalog")->value(), 77);

    // Then it follows the readings while the register page waits ...
    reply(60, 40, 10);
    EXPECT_EQ(form->label("L3")->text(), QStringLiteral("60"));
    EXPECT_EQ(form->gauge("LaAnalog")->value(), 40);
    EXPECT_EQ(form->edit("TPS")->text(), QStringLiteral("120"));
    // ... and a page brought back that missed nothing is not drawn again.
    form->showPage(ui::Page::Files);
    form->showPage(ui::Page::Readout);
    EXPECT_EQ(form->label("L3")->text(), QStringLiteral("60"));

    form->showPage(ui::Page::Registers);
    EXPECT_EQ(form->edit("TPS")->text(), QStringLiteral("60"));
    EXPECT_EQ(form->edit("Lambda")->text(), QStringLiteral("40"));
    EXPECT_EQ(form->edit("Poloha")->text(), QStringLiteral("10"));
    EXPECT_EQ(form->gauge("lambdaCG1")->value(), 40);
}

TEST_F(LiveMonitor, BarsTurnRedOnlyAboveTheirThreshold)
{
    struct Case {
        std::uint8_t tps, lambda;
        QColor tpsColour, lambdaColour;
    };
    struct Page {
        ui::Page page;
        const char* tpsBar;
        const char* lambdaBar;
    };
    for (const Page& p : {Page{ui::Page::Registers, "TPSCG", "lambdaCG1"}, Page{ui::Page::Readout, "TPSAnalog", "LaAnalog"}}) {
        form->showPage(p.page);
        for (const Case& c : {Case{150, 30, kGaugeGreen, kGaugeGreen}, Case{151, 31, kGaugeRed, kGaugeRed},
                              Case{0, 0, kGaugeGreen, kGaugeGreen}}) {
            reply(c.tps, c.lambda, 0);
            EXPECT_EQ(form->gauge(p.tpsBar)->barColor(), c.tpsColour) << p.tpsBar << " at " << int(c.tps);
            EXPECT_EQ(form->gauge(p.lambdaBar)->barColor(), c.lambdaColour) << p.lambdaBar << " at " << int(c.lambda);
        }
    }
}

TEST_F(LiveMonitor, ALambdaAboveTheGaugeRangeFillsItWhileTheNumbersShowTheTruth)
{
    form->showPage(ui::Page::Readout);
    reply(0, 255, 0);
    EXPECT_EQ(form->gauge("LaAnalog")->value(), 60);
    EXPECT_EQ(form->label("L2")->text(), QStringLiteral("255"));
    EXPECT_EQ(form->label("NapetiL")->text(), QStringLiteral("5.10 V"));
}

TEST_F(LiveMonitor, TheRegimeGroupInRedFollowsTheTpsReadingAndItsPositionMarkersFollow)
{
    struct Case {
        std::uint8_t tps;
        const char* group;
        int maxLeft, minLeft;
    };
    for (const Case& c : {Case{50, "GroupBox2", 128 * 600 / 256 + 10, 64 * 600 / 256 + 10},
                          Case{51, "GroupBox10", 200 * 600 / 256 + 10, 100 * 600 / 256 + 10},
                          Case{101, "GroupBox11", 10, 10}, Case{151, "GroupBox12", 10, 10},
                          Case{0, "GroupBox2", 310, 160}}) {
        form->showPage(ui::Page::Registers);
        reply(c.tps, 0, 0);
        EXPECT_EQ(regimeGroupInRed(), QString::fromLatin1(c.group)) << int(c.tps);
        form->showPage(ui::Page::Readout);
        EXPECT_EQ(form->marker("PolohaMax")->x(), c.maxLeft) << int(c.tps);
        EXPECT_EQ(form->marker("PolohaMin")->x(), c.minLeft) << int(c.tps);
    }
}

TEST_F(LiveMonitor, ARegimeChangeHandsNoNewPalettesToTheControlsInItsBox)
{
    // The style keeps the pictures of spin boxes and buttons by palette: a new palette for them at
    // every change of regime would pile up pictures that are never drawn again; and a caption given
    // a new palette is drawn once more on top of the box that is being drawn anyway.
    std::map<QWidget*, qint64> keys;
    for (const char* g : {"GroupBox2", "GroupBox10", "GroupBox11", "GroupBox12"})
        for (QWidget* w : form->group(g)->findChildren<QWidget*>())
            if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w))
                keys[w] = w->palette().cacheKey();
    ASSERT_EQ(keys.size(), 4u * (4u * 3u + 2u)) << "each regime box: four editors, each with its button and caption, "
                                                  "and two section captions";
    for (const std::uint8_t tps : {50, 51, 101, 151, 0, 151}) {
        reply(tps, 0, 0);
        ASSERT_FALSE(regimeGroupInRed().isEmpty());
    }
    for (const auto& [w, key] : keys)
        EXPECT_EQ(w->palette().cacheKey(), key) << w->objectName().toStdString();
}

TEST_F(LiveMonitor, ThresholdMarkersStandOverTheirValues)
{
    // A new threshold moves its markers on both pages at once.
    auto& b = tool->document();
    b.setRegister(6, 60);
    b.setRegister(17, 255);
    EXPECT_EQ(form->marker("HraniceLambda")->x(), 610);
    EXPECT_EQ(form->marker("HraniceLambdaL")->x(), 225);
    EXPECT_EQ(form->marker("TPS1")->x(), 607);
    EXPECT_EQ(form->marker("TPS1L")->x(), 224);
    EXPECT_EQ(form->marker("TPS2")->x(), 100 * 600 / 256 + 10);
    EXPECT_EQ(form->marker("TPS3L")->x(), 150 * 100 / 256 + 125);
}

TEST_F(LiveMonitor, PollRepliesDuringAnEmulationChangeNothingHere)
{
    reply(10, 10, 10);
    tool->engine().setEmulationActive(true);
    reply(200, 50, 99);
    EXPECT_EQ(form->edit("TPS")->text(), QStringLiteral("10"));
    EXPECT_EQ(regimeGroupInRed(), QStringLiteral("GroupBox2"));
}

// At the line's limit the unit answers every 10 ms, faster than a screen shows: the pages take the
// readings at most once a 16 ms frame, never more than a frame late, and the last one always shows.
class FastLiveMonitor : public ToolTest {
public:
    void SetUp() override
    {
        start(QByteArray("[Komunikace]\nPort=COM2\nObeznik=10\n"));
        origin = clock.now();
    }
    // A reply with this TPS at `ms` after the start.
    void replyAt(std::int64_t ms, std::uint8_t tps)
    {
        clock.advance(origin + ms - clock.now());
        port.deliver({0x02, tps, 20, 30, 0x00, 0x03});
    }
    void advanceTo(std::int64_t ms) { clock.advance(origin + ms - clock.now()); }
    [[nodiscard]] QString shown() const { return form->edit("TPS")->text(); }
    [[nodiscard]] QString shownLarge() const { return form->label("L3")->text(); }

    std::int64_t origin = 0;
};

TEST_F(FastLiveMonitor, ReadingsFasterThanAFrameShowTheLatestAtTheFrameEnd)
{
    replyAt(10, 1);  // the first reading shows at once
    EXPECT_EQ(shown(), QStringLiteral("1"));

    replyAt(20, 2);  // within the frame begun at 10
    EXPECT_EQ(shown(), QStringLiteral("1"));
    advanceTo(25);
    EXPECT_EQ(shown(), QStringLiteral("1"));
    advanceTo(26);   // the frame ends: the reading of 20
    EXPECT_EQ(shown(), QStringLiteral("2"));

    replyAt(30, 3);  // waits for the frame end at 42 ...
    replyAt(40, 4);  // ... and so does this one, which replaces it
    EXPECT_EQ(shown(), QStringLiteral("2"));
    advanceTo(42);
    EXPECT_EQ(shown(), QStringLiteral("4")) << "the latest reading, not the one that came first";

    replyAt(70, 5);  // long after the last frame: at once again
    EXPECT_EQ(shown(), QStringLiteral("5"));

    // The read-out page in front takes the same frames.
    form->showPage(ui::Page::Readout);
    EXPECT_EQ(shownLarge(), QStringLiteral("5"));
    replyAt(80, 6);  // within the frame begun at 70
    advanceTo(85);
    EXPECT_EQ(shownLarge(), QStringLiteral("5"));
    advanceTo(86);
    EXPECT_EQ(shownLarge(), QStringLiteral("6"));
    EXPECT_EQ(shown(), QStringLiteral("5")) << "the register page behind waits";
}

TEST_F(LiveMonitor, WhileTheLineIsLostTheLastValuesShowGreyedUntilTheNextReading)
{
    reply(120, 25, 77);
    const char* values[] = {"TPS", "Lambda", "Poloha"};
    const char* large[] = {"L2", "L3", "L4", "NapetiL", "NapetiT"};
    const char* bars[] = {"lambdaCG1", "TPSCG", "LaAnalog", "TPSAnalog", "PolohaAnalog"};
    const auto allEnabled = [&](bool enabled) {
        for (const char* e : values)
            EXPECT_EQ(form->edit(e)->isEnabled(), enabled) << e;
        for (const char* l : large)
            EXPECT_EQ(form->label(l)->isEnabled(), enabled) << l;
        for (const char* g : bars)
            EXPECT_EQ(form->gauge(g)->isEnabled(), enabled) << g;
    };
    allEnabled(true);

    port.fail("hang-up");
    allEnabled(false);
    EXPECT_EQ(form->edit("TPS")->text(), QStringLiteral("120")) << "the last value stays, greyed";

    clock.advance(vorn::app::Tool::kRetryMs);  // the quiet retry finds the line again
    ASSERT_TRUE(port.isOpen());
    allEnabled(false);
    reply(121, 25, 77);
    allEnabled(true);
    EXPECT_EQ(form->edit("TPS")->text(), QStringLiteral("121"));
}
