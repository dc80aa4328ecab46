// The page "Kalibrace" end to end: the whole tool against the simulated unit on the manual clock,
// the throttle held where the technician would hold it.

#include "tool/SimToolFixture.h"

#include "model/ConfigBlock.h"
#include "sim/EngineModel.h"
#include "pages/InSight.h"
#include "model/Registers.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vorn;
using namespace vorn::testing;

namespace {

// Works the tool through its widgets and the engine through holdThrottle(), then reads the outcome
// from labels, tables, the document and the unit's RAM. Time is the manual clock's, so a test has
// to wait with run() or runFor() for a step to pass.
class Calibration : public SimToolTest {
public:
    void SetUp() override
    {
        unit.engine().setSteadyLoop(true);
        // Below the unit's idle boundary of 40, so each test starts in idle and has to move the
        // throttle itself for another regime.
        unit.engine().holdThrottle(20);
        start();
        run(300);
        // The loop settles from the start position first.
        runFor(10'000);
    }

    // Moves the clock on in steps of a poll or so, as the timers would fire.
    void runFor(int ms)
    {
        // Rounds up to whole steps: 120 ms runs three steps, 150 ms in all, and 0 runs none.
        for (int t = 0; t < ms; t += 50)
            run(50);
    }
    void click(const char* name)
    {
        QPushButton* b = form->button(name);
        ASSERT_NE(b, nullptr) << name;
        // Qt ignores click() on a disabled button, so without this check the test would go on as
        // if the procedure had been started.
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    void readConfiguration()
    {
        click("Button2");
        // The block arrives with the unit's reply, which needs time on the clock after the click.
        run(300);
        ASSERT_TRUE(tool->document().blockTaken());
    }
    [[nodiscard]] std::string text(const char* label) const { return form->label(label)->text().toStdString(); }
    [[nodiscard]] std::string cell(const char* table, int row, int column) const
    {
        // item() returns null for a cell never filled, so row and column must be ones the page has
        // set, even if only to an empty text.
        return form->control<QTableWidget>(table)->item(row, column)->text().toStdString();
    }
    // None follows a finished, a refused and a cancelled procedure alike, so the tests also check
    // the message or the result.
    [[nodiscard]] pages::CalibrationController::Procedure running() { return tool->calibration().running(); }
    // Frames the tool wrote from `from` on, other than polls.
    [[nodiscard]] std::size_t nonPollBytesSince(std::size_t from) const
    {
        // Counts bytes, not frames: 02 0F 03 05 gives 1. `from` has to lie on a frame boundary,
        // since starting one byte into a poll would count its remaining 0F 03 as 2.
        std::size_t n = 0;
        for (std::size_t i = from; i < port.written.size();) {
            // The bound keeps the look-ahead inside the buffer. A poll cut short at the end is
            // counted byte by byte.
            if (i + 2 < port.written.size() && port.written[i] == 0x02 && port.written[i + 1] == 0x0F
                && port.written[i + 2] == 0x03) {
                i += 3;
            } else {
                ++n;
                ++i;
            }
        }
        return n;
    }
};

using Procedure = pages::CalibrationController::Procedure;

// ---------------------------------------------------------------------------------------------
// TPS

TEST_F(Calibration, aSweepFromReleasedToPressedProposesTheBoundariesAtTheDefaultFractions)
{
    // No configuration is read first: the sweep needs only the live throttle value.
    click("CalTpsStart");
    run(100);
    EXPECT_EQ(text("CalInstruction"), "Uvolněte plyn úplně a nechte jej v klidu.");
    EXPECT_EQ(text("CalMessage"), "Čekám, až se TPS ustálí…");
    runFor(2000);
    EXPECT_EQ(text("CalInstruction"), "Sešlápněte plyn na doraz a držte jej.");
    // Pressed only once the instruction asks for it, because the released value has to be taken
    // while the throttle is still at 20.
    unit.engine().holdThrottle(230);
    runFor(2500);
    ASSERT_EQ(running(), Procedure::None);
    // The measurement is over, so letting go must not change the 230 checked below.
    unit.engine().holdThrottle(20);

    // Released 20, pressed 230 (each within the sensor's count of noise): 10 %, 35 %, 65 % of 210.
    const std::string measured = text("CalTpsMeasured");
    // Volts are counts times 0.02, so 20 is 0.40 V and 230 is 4.60 V.
    EXPECT_NE(measured.find("Uvolněno: 20 (0.40 V)"), std::string::npos) << measured;
    EXPECT_NE(measured.find("Sešlápnuto: 230 (4.60 V)"), std::string::npos) << measured;
    EXPECT_NE(measured.find("stoupá se zátěží (TPSST bit 0 = 1)"), std::string::npos) << measured;
    // 20 + 0.10 × 210 = 41. The other two come to 93.5 and 156.5 and are rounded up to 94 and 157.
    EXPECT_EQ(cell("CalTpsTable", 0, 2), "41 (0.82 V)");
    EXPECT_EQ(cell("CalTpsTable", 1, 2), "94 (1.88 V)");
    EXPECT_EQ(cell("CalTpsTable", 2, 2), "157 (3.14 V)");
    EXPECT_EQ(cell("CalTpsTable", 3, 2), "stoupá se zátěží");

    // Taken into the tool's block as unsent edits; nothing goes to the unit.
    const std::size_t before = port.written.size();
    click("CalTpsTakeAll");
    runFor(1000);
    EXPECT_EQ(tool->document().reg(model::reg::TPSVol), 41);
    EXPECT_EQ(tool->document().reg(model::reg::TPSMaly), 94);
    EXPECT_EQ(tool->document().reg(model::reg::TPSVelky), 157);
    EXPECT_EQ(form->spin("TPSVol")->value(), 41);
    // Without a read there is nothing to compare the edits with, so the state stays unknown
    // instead of counting them.
    EXPECT_EQ(form->linkStatus()->syncState().toStdString(), "nenačteno z ŘJ");
    EXPECT_EQ(nonPollBytesSince(before), 0u);
    EXPECT_EQ(unit.ram()[model::reg::TPSVol], 40) << "the unit still holds its own";
}

TEST_F(Calibration, aSensorThatFallsWithLoadGetsFallingBoundariesAndTheDirectionBit)
{
    // Gives the tool the unit's own values, so that the single row taken below shows as exactly
    // one unsent change.
    readConfiguration();
    // The released end is the high one here. It has to be in place before the start, as SetUp left
    // the throttle at 20.
    unit.engine().holdThrottle(220);
    runFor(500);
    click("CalTpsStart");
    runFor(2000);
    unit.engine().holdThrottle(20);
    runFor(2500);
    ASSERT_EQ(running(), Procedure::None);
    // The span is -200, so the fractions go down from 220: 220 - 20 = 200, 220 - 70 = 150 and 220
    // - 130 = 90.
    EXPECT_EQ(cell("CalTpsTable", 0, 2), "200 (4.00 V)");
    EXPECT_EQ(cell("CalTpsTable", 1, 2), "150 (3.00 V)");
    EXPECT_EQ(cell("CalTpsTable", 2, 2), "90 (1.80 V)");
    EXPECT_EQ(cell("CalTpsTable", 3, 2), "klesá se zátěží");
    // The direction alone, the other bits of TPSST as they are.
    const std::uint8_t tpsst = tool->document().reg(model::reg::TPSST);
    // Buttons count from 1 and table rows from 0, so this takes row 3, the direction.
    click("CalTpsTake4");
    // Only bit 0 is cleared. It was 1 in the unit, or the state below could not count a change.
    EXPECT_EQ(tool->document().reg(model::reg::TPSST), tpsst & 0xFE);
    EXPECT_EQ(tool->document().reg(model::reg::TPSVol), 40) << "only the row taken";
    EXPECT_EQ(form->linkStatus()->syncState().toStdString(), "1 změna neodeslána");
}

TEST_F(Calibration, theTechniciansFractionsMoveTheProposalBeforeItIsTaken)
{
    click("CalTpsStart");
    runFor(2000);
    unit.engine().holdThrottle(230);
    runFor(2500);
    ASSERT_EQ(running(), Procedure::None);
    // 20 + 0.20 × 210 = 62. The proposal is worked out again from the sweep already made.
    form->control<QSpinBox>("CalTpsFraction1")->setValue(20);
    EXPECT_EQ(cell("CalTpsTable", 0, 2), "62 (1.24 V)");
    // Out of order: no proposal to take.
    form->control<QSpinBox>("CalTpsFraction2")->setValue(15);
    // The fractions are now 20, 15 and 65 %, which would put the second boundary at 51.5, below
    // the first at 62.
    EXPECT_EQ(cell("CalTpsTable", 1, 2), "");
    EXPECT_FALSE(form->button("CalTpsTakeAll")->isEnabled());
}

TEST_F(Calibration, aPedalThatDoesNotMoveTheSensorIsRefusedWithWords)
{
    unit.engine().holdThrottle(100);
    runFor(500);
    click("CalTpsStart");
    runFor(2000);
    // The technician presses, the sensor does not follow.
    runFor(static_cast<int>(pages::CalibrationController::kPressedWaitMs) + 500);
    // The wait for the pedal has run out, so the procedure has ended by itself without a cancel.
    ASSERT_EQ(running(), Procedure::None);
    const std::string message = text("CalMessage");
    EXPECT_NE(message.find("to není sešlápnutí plynu"), std::string::npos) << message;
    EXPECT_EQ(text("CalInstruction"), "Nedokončeno.");
    EXPECT_FALSE(form->button("CalTpsTakeAll")->isEnabled());
    EXPECT_EQ(cell("CalTpsTable", 0, 2), "");
}

// ---------------------------------------------------------------------------------------------
// Stepper windows

TEST_F(Calibration, theStepperWindowOfTheRegimeHeldIsTheRangeTheLoopUsedWidenedByTheMargin)
{
    // The regime boundaries come from the unit's configuration, and without it the window
    // procedure refuses to start.
    readConfiguration();
    unit.engine().holdThrottle(65);  // small load between the boundaries 40 and 90
    // Gives the loop time to move from its idle position to the one for small load before the
    // recording begins.
    runFor(8000);
    click("CalWindowStart");
    runFor(1500);
    // rfind(..., 0) == 0 tests only how the text begins, so whatever follows the regime's name is
    // left open.
    EXPECT_EQ(text("CalInstruction").rfind("Držte otáčky: měřím „małe obciążenie“", 0), 0u) << text("CalInstruction");
    runFor(21'000);
    ASSERT_EQ(running(), Procedure::None);
    EXPECT_EQ(text("CalInstruction"), "Hotovo: „małe obciążenie“ změřen.");

    // The simulated loop settles around 75 in small load.
    const int typical = std::stoi(cell("CalWindowTable", 1, 3));
    EXPECT_NEAR(typical, sim::EngineModel::kSteadySetPoints[1], 2);
    const std::string seen = cell("CalWindowTable", 1, 2);
    const int lowest = std::stoi(seen.substr(0, seen.find("–")));
    // The dash takes several bytes in UTF-8 and find() gives the offset of its first, so its whole
    // length has to be skipped, not one character.
    const int highest = std::stoi(seen.substr(seen.find("–") + std::string("–").size()));
    EXPECT_LE(lowest, typical);
    EXPECT_GE(highest, typical);
    // The margin starts at 10 and the upper limit comes first: a seen range of 73–77 would give
    // "87 / 63".
    EXPECT_EQ(cell("CalWindowTable", 1, 5), std::to_string(highest + 10) + " / " + std::to_string(lowest - 10));
    EXPECT_EQ(cell("CalWindowTable", 0, 5), "") << "idle was not measured";
    EXPECT_FALSE(form->button("CalWindowTake1")->isEnabled());

    // A new margin applies to the range already measured: 73–77 would now give "80 / 70".
    form->control<QSpinBox>("CalWindowMargin")->setValue(3);
    EXPECT_EQ(cell("CalWindowTable", 1, 5), std::to_string(highest + 3) + " / " + std::to_string(lowest - 3));
    const std::size_t before = port.written.size();
    // Takes table row 1, small load, and with it both limits. That is why two unsent changes are
    // counted below.
    click("CalWindowTake2");
    run(100);
    EXPECT_EQ(tool->document().reg(model::reg::MalyDorMax), highest + 3);
    EXPECT_EQ(tool->document().reg(model::reg::MalyDorMin), lowest - 3);
    EXPECT_EQ(form->spin("MalyDorMax")->value(), highest + 3);
    EXPECT_EQ(form->spin("MalyDorMin")->value(), lowest - 3);
    EXPECT_EQ(cell("CalWindowTable", 1, 1), std::to_string(highest + 3) + " / " + std::to_string(lowest - 3))
        << "the current values follow";
    EXPECT_EQ(form->linkStatus()->syncState().toStdString(), "2 změny neodeslány");
    EXPECT_EQ(nonPollBytesSince(before), 0u);
}

TEST_F(Calibration, aProbeThatDoesNotSwitchMakesTheWindowMeaninglessAndIsRefused)
{
    readConfiguration();
    unit.engine().setProbe({0, 1000});  // reads rich whatever the mixture
    unit.engine().holdThrottle(65);
    runFor(3000);
    click("CalWindowStart");
    // Longer than a whole window procedure, for which 22.5 s are enough in the test above, so it
    // has ended by itself and not been caught midway.
    runFor(23'000);
    ASSERT_EQ(running(), Procedure::None);
    const std::string message = text("CalMessage");
    EXPECT_NE(message.find("regulace nepracovala"), std::string::npos) << message;
    EXPECT_EQ(cell("CalWindowTable", 1, 5), "");
}

TEST_F(Calibration, theWindowNeedsTheUnitsConfigurationAndAThrottleThatStaysInItsRegime)
{
    // click() requires an enabled button, so the missing configuration is reported in the message
    // and not by greying out the start.
    click("CalWindowStart");
    EXPECT_EQ(running(), Procedure::None);
    EXPECT_NE(text("CalMessage").find("Nejprve načtěte konfiguraci z ŘJ"), std::string::npos);

    readConfiguration();
    unit.engine().holdThrottle(65);
    runFor(3000);
    click("CalWindowStart");
    runFor(5000);
    ASSERT_EQ(running(), Procedure::Window);
    // Above the boundary of 90 and so out of small load. The procedure has to stop within the next
    // second instead of recording two regimes as one.
    unit.engine().holdThrottle(120);
    runFor(1000);
    EXPECT_EQ(running(), Procedure::None);
    EXPECT_NE(text("CalMessage").find("opustil režim „małe obciążenie“"), std::string::npos) << text("CalMessage");
}

TEST_F(Calibration, theRegimeIsTheOneTheUnitRegulatesInWhateverTheToolsBlockHoldsUnsent)
{
    // Has to come before the edit: it brings in the boundary of 40, which the edit then changes in
    // the tool's block only.
    readConfiguration();
    // An edit not sent: by the tool's block 65 would be idle, the unit (boundary 40) is in small load.
    tool->document().setRegister(model::reg::TPSVol, 100);
    unit.engine().holdThrottle(65);
    runFor(3000);
    click("CalWindowStart");
    runFor(1500);
    EXPECT_NE(text("CalMessage").find("patří do režimu „małe obciążenie“."), std::string::npos) << text("CalMessage");
}

// ---------------------------------------------------------------------------------------------
// Probe test

TEST_F(Calibration, aHealthyProbePassesTheTestWhichPollsEveryTenMillisecondsAndThenAsBefore)
{
    unit.engine().holdThrottle(65);
    runFor(3000);
    // The interval before the test, which has to be back once the procedure ends.
    ASSERT_EQ(tool->engine().pollInterval(), 250);
    click("CalProbeStart");
    // Checked without moving the clock: the click itself switches the interval.
    EXPECT_EQ(tool->engine().pollInterval(), 10);
    runFor(5000);
    const std::size_t polls = tool->engine().stats().pollsSent;
    runFor(1000);
    // One second at 10 ms makes 100 polls, five in each 50 ms step of runFor(). The tolerance
    // covers a poll falling on either edge.
    EXPECT_NEAR(static_cast<double>(tool->engine().stats().pollsSent - polls), 100.0, 2.0);
    runFor(28'000);
    ASSERT_EQ(running(), Procedure::None);
    EXPECT_EQ(tool->engine().pollInterval(), 250);

    const auto& result = tool->calibration().probeResult();
    // The result is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->verdicts.healthy());
    // The resolution is the poll interval, as a probe switching between two polls is seen only at
    // the later one.
    EXPECT_EQ(result->figures.resolutionMs, 10);
    EXPECT_EQ(text("CalProbeVerdict"), "Sonda v pořádku.");
    EXPECT_EQ(cell("CalProbeTable", 4, 3), "v pořádku");
    EXPECT_NE(text("CalProbeResolution").find("Časy po 10 ms"), std::string::npos) << text("CalProbeResolution");
    // The figures go into the service report as the page shows them.
    const QStringList report = tool->report().content().probeTest;
    ASSERT_EQ(report.size(), 9);
    // QString counts an accented letter as one character, so these 16 are the whole label with its
    // colon, without the measured figure.
    EXPECT_EQ(report[0].left(16), QStringLiteral("Nejnižší napětí:"));
    EXPECT_TRUE(report[4].startsWith(QStringLiteral("Odezva chudá → bohatá (medián / nejhůř): ")));
    EXPECT_TRUE(report[4].endsWith(QStringLiteral(" ms (≤ 100 / 300) – v pořádku"))) << report[4].toStdString();
    EXPECT_EQ(report[8], QStringLiteral("Sonda v pořádku."));
}

TEST_F(Calibration, aLazyProbeFailsTheTestOnItsResponseTimes)
{
    unit.engine().setProbe({250, 0});
    unit.engine().holdThrottle(65);
    runFor(8000);
    click("CalProbeStart");
    runFor(33'000);
    ASSERT_EQ(running(), Procedure::None);
    const auto& result = tool->calibration().probeResult();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->verdicts.healthy());
    EXPECT_EQ(result->verdicts.leanToRich, model::Verdict::Bad);
    EXPECT_EQ(result->verdicts.richToLean, model::Verdict::Bad);
    // The limit for the median is 100 ms, as the report line in the test above shows it, so a Bad
    // verdict has to come with a figure beyond it.
    EXPECT_GT(*result->figures.leanToRich.median(), 100);
    EXPECT_EQ(cell("CalProbeTable", 4, 3), "mimo mez");
    EXPECT_EQ(text("CalProbeVerdict").rfind("Sonda nevyhovuje", 0), 0u);
}

// ---------------------------------------------------------------------------------------------
// "Zrušit" at every step

struct CancelCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* start;
    int afterMs;      // into the procedure
    // With the unit's boundaries at 40 and 90, 20 holds idle and 65 small load.
    double pressAt;   // the throttle held from the start (TPS: pressed after the released step)
};

// Calibration already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class CalibrationCancel : public Calibration, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CalibrationCancel, endsTheProcedureAtItsStepChangingNothingAndPollingAsBefore)
{
    readConfiguration();
    const CancelCase& c = GetParam();
    unit.engine().holdThrottle(c.pressAt);
    runFor(3000);
    // Taken after the read, so the comparison below is with the unit's real values and not with an
    // empty block.
    const model::ConfigBytes before = tool->document().block().bytes();
    click(c.start);
    runFor(c.afterMs);
    // Makes sure the cancel meets a procedure still under way. Had it already ended, the checks
    // below would say nothing about cancelling.
    ASSERT_NE(running(), Procedure::None);
    EXPECT_TRUE(form->button("CalCancel")->isEnabled());
    click("CalCancel");
    EXPECT_EQ(running(), Procedure::None);
    EXPECT_EQ(text("CalInstruction"), "Zrušeno.");
    // Matters most for the probe cases, where the procedure had set 10 ms.
    EXPECT_EQ(tool->engine().pollInterval(), 250);
    EXPECT_EQ(tool->document().block().bytes(), before);
    EXPECT_FALSE(form->button("CalCancel")->isEnabled());
    EXPECT_TRUE(form->button(c.start)->isEnabled());
    // Nothing comes of it later.
    runFor(25'000);
    // A window recording left going would have finished by now and replaced this text with its
    // result.
    EXPECT_EQ(text("CalInstruction"), "Zrušeno.");
}

// Each procedure is cancelled once in its first step and once in its second, and the time after
// the start decides which one is met.
INSTANTIATE_TEST_SUITE_P(Steps, CalibrationCancel,
                         ::testing::Values(CancelCase{"TpsReleased", "CalTpsStart", 200, 20},
                                           CancelCase{"TpsPressed", "CalTpsStart", 2000, 20},
                                           CancelCase{"WindowSettling", "CalWindowStart", 200, 65},
                                           CancelCase{"WindowRecording", "CalWindowStart", 5000, 65},
                                           CancelCase{"ProbeSettling", "CalProbeStart", 200, 65},
                                           CancelCase{"ProbeRecording", "CalProbeStart", 10'000, 65}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InSight, RunsAtOnceInSightAndOnceWhenThePageComesIntoSight)
{
    QTabWidget window;
    // addTab() hands the page to the tab widget, which deletes it, so there is no delete here.
    auto* front = new QWidget;
    auto* behind = new QWidget;
    window.addTab(front, QStringLiteral("a"));
    window.addTab(behind, QStringLiteral("b"));
    QObject owner;
    int frontRuns = 0;
    int behindRuns = 0;
    pages::InSight frontView(*front, owner, [&] { ++frontRuns; });
    auto* behindView = new pages::InSight(*behind, owner, [&] { ++behindRuns; });

    // A window not on the screen: every page follows at once.
    behindView->request();
    EXPECT_EQ(behindRuns, 1);

    window.show();
    // The front page is the current tab of a shown window, so its request runs at once.
    frontView.request();
    EXPECT_EQ(frontRuns, 1);
    // Two requests made out of sight merge into one run: the count goes from 1 to 2 when the page
    // appears, not to 3.
    behindView->request();
    behindView->request();
    EXPECT_EQ(behindRuns, 1) << "a page behind another one followed the block";
    EXPECT_TRUE(behindView->pending());

    window.setCurrentWidget(behind);
    EXPECT_EQ(behindRuns, 2) << "the page came into sight without what was asked for meanwhile";
    EXPECT_FALSE(behindView->pending());
    // Going away and back is the check that the pending request was used up by its run.
    window.setCurrentWidget(front);
    window.setCurrentWidget(behind);
    EXPECT_EQ(behindRuns, 2) << "shown again with nothing asked for, yet refreshed";
}

TEST_F(Calibration, thePageOutOfSightShowsTheCurrentValuesWhenItComesIntoSight)
{
    // Needed because a page in a window that is not shown follows every change at once, which
    // would hide the delay tested here.
    form->show();
    form->showPage(ui::Page::Registers);
    tool->document().setRegister(model::reg::TPSVol, 77);
    form->showPage(ui::Page::Calibration);
    // 77 × 0.02 = 1.54 V, from the edit made while another page was in front.
    EXPECT_EQ(cell("CalTpsTable", 0, 1), "77 (1.54 V)");
    // In sight, a change shows at once.
    tool->document().setRegister(model::reg::TPSVol, 78);
    EXPECT_EQ(cell("CalTpsTable", 0, 1), "78 (1.56 V)");
    form->hide();
}

TEST_F(Calibration, noProcedureStartsWhileAnEmulationReadOutRuns)
{
    // Sets only the engine's flag, with no read-out started, since the flag alone has to block a
    // procedure.
    tool->engine().setEmulationActive(true);
    click("CalTpsStart");
    EXPECT_EQ(running(), Procedure::None);
    EXPECT_NE(text("CalMessage").find("Běží emulace lambdy"), std::string::npos);
    tool->engine().setEmulationActive(false);
}

TEST_F(Calibration, aProcedureNeedsTheUnitConnected)
{
    tool->engine().close();
    run(100);
    click("CalProbeStart");
    EXPECT_EQ(running(), Procedure::None);
    EXPECT_NE(text("CalMessage").find("ŘJ není připojena"), std::string::npos);
    // A refused probe test must not leave its 10 ms interval behind.
    EXPECT_EQ(tool->engine().pollInterval(), 250);
}

}  // namespace
