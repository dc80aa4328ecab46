// The lambda/TPS page on the real window: working and committed copies, what "zapisz" sends,
// what "powróć" and a change of page bring back, and the four limit edits.

#include "PagesFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>

using namespace vorn;
using namespace vorn::pages::testing;

namespace {

// ---------------------------------------------------------------------------------------------
// Choices, "zapisz", "powróć" and the change of page

struct BehaviourCase {
    // Each case starts from the committed registers, plays its steps in order and ends with a
    // "zapisz", because the checks read the last block sent.
    const char* name;
    std::uint8_t lamst;  // LAMST and TPSST as the last configuration from the unit brought them
    std::uint8_t tpsst;
    // Radio buttons clicked by name, or "powróć", "zapisz", "away" (another page and back).
    std::vector<std::string> steps;
    std::uint8_t sentLamst;  // in the block that the last "zapisz" sent
    std::uint8_t sentTpsst;
    bool tpsRising;
    // One button from each group: emulation type, Typ, polarity and TPS direction.
    std::array<const char*, 4> checkedAfter;
};

class BehaviourTest : public PagesTest, public ::testing::WithParamInterface<BehaviourCase> {};

TEST_P(BehaviourTest, SendsTheCommittedChoicesAndShowsThem)
{
    const BehaviourCase& c = GetParam();
    // The order matters: the line is opened, the committed copies are set, and only then does the
    // change of page copy them into the working ones. Without that change the clicks would start
    // from other working values.
    openLink();
    // What ShowConfigBlock leaves after a configuration was read: the block and the committed copies.
    committed(c.lamst, c.tpsst);
    userShowsPage(ui::Page::LambdaTps);

    for (const std::string& step : c.steps) {
        if (step == "zapisz") {
            form.button("Button25")->click();
            // 3.125 ms for the command, 50 ms of waiting and about 35.4 ms for 34 bytes at the
            // same line speed come to 88.5 ms, so 100 ms is enough.
            clock.advance(100);  // 0xEE, the block 50 ms after it has left the line, and the block gone
        } else if (step == "powróć") {
            form.button("Button26")->click();
        } else if (step == "away") {
            // Coming back to the page loads the working copies from the committed ones again,
            // which drops choices that were not saved.
            userShowsPage(ui::Page::Readout);
            userShowsPage(ui::Page::LambdaTps);
        } else {
            QRadioButton* radio = form.radio(step);
            // A misspelt step ends the test here with its name in the message, before the pointer
            // is used.
            ASSERT_NE(radio, nullptr) << step;
            radio->click();
        }
    }

    // A case may save more than once, so the frames are counted from the end: the last is the
    // block and the one before it the command 0xEE.
    const auto frames = framesBesidesPolls();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[frames.size() - 2].bytes, (Bytes{0x02, 0xEE, 0x03}));
    const Bytes& sent = frames.back().bytes;
    ASSERT_EQ(sent.size(), 34u);
    // Byte 0 is the start of the frame, so register r stands at index r: LAMST is register 7 and
    // TPSST register 3.
    EXPECT_EQ(sent[7], c.sentLamst);
    EXPECT_EQ(sent[3], c.sentTpsst);
    // Saving makes the working choices the committed ones, so the document has to agree with what
    // went out on the line.
    EXPECT_EQ(document.committedLamst(), c.sentLamst);
    EXPECT_EQ(document.committedTpsst(), c.sentTpsst);
    EXPECT_EQ(document.tpsRising(), c.tpsRising);
    std::array<char, 9> digits{};
    EXPECT_EQ(text("LAMST").toStdString(), model::ByteToBits(c.sentLamst, digits));
    EXPECT_EQ(text("TPSST").toStdString(), model::ByteToBits(c.sentTpsst, digits));
    for (const char* name : c.checkedAfter)
        EXPECT_TRUE(form.radio(name)->isChecked()) << name;
}

// LAMST keeps the emulation type in bits 2 and 1, and Typ and polarity in bits 4 and 5; saving
// sets bit 3 as well. From 0x00, R11 adds 0x06, Typ5 with TypOpak adds 0x30 and the save adds
// 0x08, which makes 0x3E. From 0xC5 only bit 3 is new, hence 0xCD. In TPSST the direction is bit
// 0, and the rest of 0xA1 is carried along.
INSTANTIATE_TEST_SUITE_P(
    LambdaTpsPage, BehaviourTest,
    ::testing::Values(
        BehaviourCase{"ZmiennaFiveVoltInverseOnAnEmptyLamstStores0x3E", 0x00, 0x00,
                      {"R11", "Typ5", "TypOpak", "zapisz"}, 0x3E, 0x00, false,
                      {"R11", "Typ5", "TypOpak", "Klesajici"}},
        BehaviourCase{"NothingChangedStillSetsBit3AndCarriesTheOtherBits", 0xC5, 0xA1, {"zapisz"}, 0xCD, 0xA1, true,
                      {"R10", "Typ1", "TypNorm", "Stoupajici"}},
        BehaviourCase{"AChangeOfPageBringsBackTheCommittedChoices", 0x02, 0x01,
                      {"Klesajici", "R11", "Typ5", "away", "zapisz"}, 0x0A, 0x01, true,
                      {"R01", "Typ1", "TypNorm", "Stoupajici"}},
        BehaviourCase{"PowrocBringsBackTheCommittedChoices", 0x34, 0x01,
                      {"Klesajici", "R00", "Typ1", "TypNorm", "powróć", "zapisz"}, 0x3C, 0x01, true,
                      {"R10", "Typ5", "TypOpak", "Stoupajici"}},
        BehaviourCase{"AChoiceMadeAfterPowrocIsSaved", 0x00, 0x01, {"R01", "powróć", "Klesajici", "zapisz"}, 0x08,
                      0x00, false, {"R00", "Typ1", "TypNorm", "Klesajici"}},
        BehaviourCase{"SavedChoicesBecomeTheCommittedOnes", 0x00, 0x00,
                      {"Stoupajici", "R11", "zapisz", "away", "zapisz"}, 0x0E, 0x01, true,
                      {"R11", "Typ1", "TypNorm", "Stoupajici"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PagesTest, ZapiszBeforeAnyConfigurationSendsTheStartUpBlockWithLamst0x08)
{
    openLink();
    clock.advance(100);

    form.button("Button25")->click();
    // The click is at 100 ms, so the block is due at 100 + 3.125 + 50 = 153.125 ms. At 153 only
    // the command is out; the next millisecond brings the block.
    clock.advance(53);  // 0xEE takes 3.125 ms on the line
    ASSERT_EQ(framesBesidesPolls().size(), 1u);
    clock.advance(1);

    const auto frames = framesBesidesPolls();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].at, 100);
    EXPECT_EQ(frames[0].bytes, (Bytes{0x02, 0xEE, 0x03}));
    EXPECT_EQ(frames[1].at, 154);
    // All registers are still zero except register 7, where the save has set bit 3.
    EXPECT_EQ(frames[1].bytes, (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}));
    // The poll was off from the command until the block was out, and runs again afterwards.
    clock.advance(250);
    // The new interval starts with the block: 154 + 250 = 404.
    EXPECT_EQ(pollTimes(), (std::vector<std::int64_t>{404}));
}

// Committing does not depend on sending: the registers take the choices even though the engine
// reports that it is not connected.
TEST_F(PagesTest, ZapiszWithoutALineStillCommitsTheChoices)
{
    // Makes sure that the 0x01 found further down comes from the click.
    ASSERT_EQ(document.committedTpsst(), 0x00);
    userShowsPage(ui::Page::LambdaTps);
    form.radio("Stoupajici")->click();

    form.button("Button25")->click();

    EXPECT_EQ(notConnected, 1);
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(document.reg(model::reg::TPSST), 0x01);
    EXPECT_EQ(document.reg(model::reg::LAMST), 0x08);
    EXPECT_TRUE(document.tpsRising());
}

// Covers buttons set by code and not by a click. A button acts on its bits when it becomes
// checked; being unchecked, or checked again, changes nothing.
TEST_F(PagesTest, ButtonsCheckedByCodeSetTheirLambdaBitsOnlyWhenTheyBecomeChecked)
{
    // As the configuration's show sets them: each emulation, range and polarity button explicitly.
    committed(0xC1, 0x80);
    userShowsPage(ui::Page::LambdaTps);  // the working copies start from the committed ones
    ASSERT_EQ(page.workingLamst(), 0xC1);
    for (const char* name : {"R00", "R01", "R10", "R11", "Typ1", "Typ5", "TypNorm", "TypOpak"})
        form.radio(name)->setChecked(QByteArray(name) == "R11" || QByteArray(name) == "Typ5" ||
                                     QByteArray(name) == "TypOpak");
    // 0xC1 + 0x06 for R11 + 0x30 for Typ5 and TypOpak is 0xF7. Bit 3 is still clear, because only
    // the save sets it.
    EXPECT_EQ(page.workingLamst(), 0xF7);  // bits 1, 2, 4, 5 follow; 0, 6, 7 stay
    EXPECT_EQ(page.workingTpsst(), 0x80);  // the TPS direction is not the configuration's to show
    EXPECT_TRUE(form.edit("Prom32")->isEnabled());

    // Checking a button that is checked already runs nothing.
    form.radio("R00")->setChecked(false);  // unchecked by code: runs nothing either
    form.radio("R11")->setChecked(true);
    form.radio("Typ5")->setChecked(true);
    EXPECT_EQ(page.workingLamst(), 0xF7);
}

// ---------------------------------------------------------------------------------------------
// Limits

struct EnableCase {
    // `enabled` follows the order of the edits, Prom29 to Prom32.
    const char* radio;
    std::array<bool, 4> enabled;
};

class LimitEnableTest : public PagesTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(LimitEnableTest, TheEmulationTypeEnablesTheLimitsItUsesAndKeepsTheirValues)
{
    // The edits get 11, 22, 33 and 44. Four different values show a mix-up between edits or
    // registers, which equal ones would hide.
    const std::array<const char*, 4> edits{"Prom29", "Prom30", "Prom31", "Prom32"};
    for (int i = 0; i < 4; ++i)
        form.edit(edits[static_cast<std::size_t>(i)])->setText(QString::number(11 * (i + 1)));

    // From another type first, so that the click really selects.
    form.radio(GetParam().radio == std::string("R11") ? "R00" : "R11")->click();
    form.radio(GetParam().radio)->click();

    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(form.edit(edits[i])->isEnabled(), GetParam().enabled[i]) << edits[i];
        EXPECT_EQ(form.edit(edits[i])->text(), QString::number(11 * (i + 1)));
        // The number in an edit's name is its register: i = 2 is Prom31, register 31, and holds
        // 33. A disabled limit keeps its register value too.
        EXPECT_EQ(document.reg(29 + static_cast<int>(i)), static_cast<int>(11 * (i + 1)));
    }
}

// R01 uses the first two limits, R11 all four, and R00 and R10 none.
INSTANTIATE_TEST_SUITE_P(LambdaTpsPage, LimitEnableTest,
                         ::testing::Values(EnableCase{"R00", {false, false, false, false}},
                                           EnableCase{"R01", {true, true, false, false}},
                                           EnableCase{"R10", {false, false, false, false}},
                                           EnableCase{"R11", {true, true, true, true}}),
                         [](const auto& info) { return std::string(info.param.radio); });

// `shown` is the text left in the edit after the correction, `stored` the register value, and
// `beep` whether the correction is heard.
struct LimitCase {
    const char* name;
    const char* typed;
    const char* shown;
    int stored;
    bool beep;
};

class LimitValidationTest : public PagesTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitValidationTest, LeavesTheTextAndTheRegisterAsTheRuleSays)
{
    const LimitCase& c = GetParam();
    QLineEdit* edit = form.edit("Prom31");
    // Starting from 17 makes a result of 0 meaningful, since edit and register have to move away
    // from a value that was accepted.
    edit->setText(QStringLiteral("17"));
    ASSERT_EQ(document.reg(31), 17);

    // The rule runs on every change of the text, by code as well as by typing, so the corrected
    // text is there as soon as this returns.
    edit->setText(QString::fromUtf8(c.typed));

    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(document.reg(31), c.stored);
    // At most one beep: the "0" put in place of a wrong text changes the edit once more, but is
    // itself valid and stays silent.
    EXPECT_EQ(dialogs.beeps(), c.beep ? 1 : 0);
}

// A number out of range is moved to the nearest end without a sound, even one too large for 32
// bits. A text that is no decimal number becomes 0 with a beep, so "-7" is silent and "-" alone is
// not.
INSTANTIATE_TEST_SUITE_P(LambdaTpsPage, LimitValidationTest,
                         ::testing::Values(LimitCase{"InRange", "42", "42", 42, false},
                                           LimitCase{"TopOfTheRange", "255", "255", 255, false},
                                           LimitCase{"AboveTheRange", "300", "255", 255, false},
                                           LimitCase{"FarAboveTheRange", "99999999999", "255", 255, false},
                                           LimitCase{"BelowTheRange", "-7", "0", 0, false},
                                           LimitCase{"NoNumber", "abc", "0", 0, true},
                                           LimitCase{"Deleted", "", "0", 0, true},
                                           LimitCase{"SignAlone", "-", "0", 0, true},
                                           LimitCase{"Hexadecimal", "0x10", "0", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PagesTest, TypedLetterIsReplacedByZeroWithABeep)
{
    QLineEdit* edit = form.edit("Prom29");
    // A disabled edit takes no keys, and the emulation type may have disabled this one.
    edit->setEnabled(true);
    edit->setText(QStringLiteral("5"));
    // With the old text selected, the key replaces it and the rule sees "x" rather than "5x".
    edit->selectAll();

    QTest::keyClicks(edit, QStringLiteral("x"));

    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(document.reg(29), 0);
    EXPECT_EQ(dialogs.beeps(), 1);
}

// Limits have no working copy: a change goes straight into the register, so there is nothing for
// "powróć" to bring back.
TEST_F(PagesTest, ALimitTypedBeforePowrocStaysInTheEditAndGoesOutWithZapisz)
{
    openLink();
    // 0x06 sets bits 2 and 1, which is R11, the type that enables Prom31.
    committed(0x06, 0x00);
    userShowsPage(ui::Page::LambdaTps);
    ASSERT_TRUE(form.edit("Prom31")->isEnabled());

    form.edit("Prom31")->setText(QStringLiteral("77"));
    form.button("Button26")->click();

    EXPECT_EQ(form.edit("Prom31")->text(), QStringLiteral("77"));
    EXPECT_EQ(document.reg(31), 77);
    form.button("Button25")->click();
    // The block goes out 53.125 ms after the click, so 54 is the first whole millisecond at which
    // it is there.
    clock.advance(54);
    EXPECT_EQ(framesBesidesPolls().back().bytes.at(31), 77);
}

// Before the first change of page no button is checked at all, so what is shown afterwards comes
// from that change.
TEST_F(PagesTest, TheFirstChangeOfPageShowsTheStartUpChoices)
{
    for (const char* name : {"R00", "R01", "R10", "R11", "Typ1", "Typ5", "TypNorm", "TypOpak", "Stoupajici", "Klesajici"})
        ASSERT_FALSE(form.radio(name)->isChecked()) << name;

    // Any change of page by the user will do; the lambda page itself need not be the one shown.
    userShowsPage(ui::Page::Diagnostics);

    for (const char* name : {"R00", "Typ1", "TypNorm", "Klesajici"})
        EXPECT_TRUE(form.radio(name)->isChecked()) << name;
    // R00 uses no limits, so all four edits are disabled and show the zero of their registers.
    for (const char* name : {"Prom29", "Prom30", "Prom31", "Prom32"}) {
        EXPECT_FALSE(form.edit(name)->isEnabled()) << name;
        EXPECT_EQ(form.edit(name)->text(), QStringLiteral("0"));
    }
}

TEST_F(PagesTest, APageShownByTheMenuTakesNothingOver)
{
    committed(0x00, 0x01);
    // Calls the window directly instead of going through userShowsPage(), so the page appears but
    // the committed 0x01 does not reach the working copy or the buttons.
    form.showPage(ui::Page::LambdaTps);
    EXPECT_FALSE(form.radio("Stoupajici")->isChecked());
    EXPECT_EQ(page.workingTpsst(), 0);
}

}  // namespace
