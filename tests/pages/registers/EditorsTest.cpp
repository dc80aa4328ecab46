// The 22 editors of the register page write their registers into the block as they change: the
// numeric edits with their text rule, the TPS boundaries with markers and regime, the position
// limits with Max >= Min, the speeds inverted. Enter moves the technician on.

#include "ConfigFixture.h"
#include "pages/registers/NumericText.h"

namespace vorn::pages::testing {
namespace {

using Editors = ConfigFixture;

// The whole string has to be one optional sign followed by digits, so blanks at either end, a
// decimal point or a second sign make the result empty rather than a partial number. The value
// must also fit 32 bits: 2147483647 is read, 2147483648 is not. The numeric edits rely on this
// difference between a number and no number.
TEST(NumericText, ReadsASignAndDecimalDigitsAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The smallest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
    // int, so a minus sign in front of it would work on a wider type.
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-5", -5}, {"+7", 7}, {"007", 7}, {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt}, {"99999999999", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt}, {"+", std::nullopt}, {"abc", std::nullopt},
        {"12a", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt}, {"1.5", std::nullopt},
        {"0x1F", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseWholeNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

// Two rules meet here. A number outside 0 to 255 is pulled to the nearer end without a sound,
// while text that parseWholeNumber cannot read becomes "0" with one beep.
TEST_F(Editors, NumericEditsClampQuietlyAndReplaceWhatIsNotANumberWithZeroAndABeep)
{
    struct Case {
        const char* edit;
        int reg;
        const char* typed;
        const char* shown;
        std::uint8_t stored;
        int beeps;
    };
    // The long rows show where the two rules part: "-99999" still fits 32 bits and is clamped to 0
    // in silence, but "99999999999" does not, so it counts as no number and gives 0 with a beep,
    // not 255.
    const Case cases[] = {
        {"HraNapLambda", 6, "300", "255", 255, 0},
        {"HraNapLambda", 6, "-5", "0", 0, 0},
        {"HraNapLambda", 6, "", "0", 0, 1},
        {"HraNapLambda", 6, "60", "60", 60, 0},
        {"CasIgnLambdy", 5, "abc", "0", 0, 1},
        {"CasIgnLambdy", 5, "255", "255", 255, 0},
        {"CasIgnLambdy", 5, "256", "255", 255, 0},
        {"VychPolMotoru", 2, "42", "42", 42, 0},
        {"VychPolMotoru", 2, "99999999999", "0", 0, 1},
        {"VychPolMotoru", 2, "-99999", "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " \"" + c.typed + "\"");
        // Starting from 7 makes the typed text a real change. The "256" row follows one that
        // leaves 255, so without this step the register would hold the expected value before
        // anything was typed. A QLineEdit also reports no change when it is given the text it
        // already has.
        edit(c.edit)->setText(QStringLiteral("7"));
        ASSERT_EQ(document.reg(c.reg), 7);
        // Cleared after the 7 is set, so the count below belongs to the typed text alone. One beep
        // for an empty text also shows that putting "0" in its place does not beep again.
        dialogs.clear();
        edit(c.edit)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit(c.edit)->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(document.reg(c.reg), c.stored);
        EXPECT_EQ(dialogs.beeps(), c.beeps);
        // The lambda threshold's markers follow it on both pages (a threshold above 60 lies beyond
        // the bars' end).
        EXPECT_EQ(markerLeft("HraniceLambda"), 20 - 10 + document.reg(6) * 600 / 60);
        // On this bar 60 units span 100 pixels from a left edge of 125: a threshold of 60 stands
        // at 225 and one of 255 at 125 + 425 = 550. Rows for the other two edits leave register 6
        // as it was, so the marker must stay put for them.
        EXPECT_EQ(markerLeft("HraniceLambdaL"), 130 - 5 + document.reg(6) * 100 / 60);
    }
}

TEST_F(Editors, TypingANumberTooLargeIntoAnEditLeaves255)
{
    showWindow();
    QLineEdit* e = edit("HraNapLambda");
    e->setFocus();
    e->selectAll();
    // The rule runs on each keystroke here, unlike in the position limits: "3" and "30" stand as
    // typed, and the third key makes 300, which is replaced by "255".
    QTest::keyClicks(e, "300");
    EXPECT_EQ(e->text(), QStringLiteral("255"));
    EXPECT_EQ(document.reg(6), 255);
    EXPECT_EQ(dialogs.beeps(), 0);
    // The three Backspaces go through "25" and "2" to an empty text. The first two leave valid
    // numbers, so the single beep comes from the last.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("0")) << "emptied: \"0\" and a beep";
    EXPECT_EQ(document.reg(6), 0);
    EXPECT_EQ(dialogs.beeps(), 1);
}

// The position pairs of the four regimes: Max and Min editors with their block bytes.
struct Pair {
    const char* max;
    const char* min;
    int maxReg;
    int minReg;
};
// In these pairs Max has the odd register and Min the even one right after it. The typed-limit
// test further down computes the partner's register from that parity.
constexpr Pair kPairs[] = {
    {"VolDorMax", "VolDorMin", 21, 22},
    {"MalyDorMax", "MalyDorMin", 23, 24},
    {"VelkyDorMax", "VelkyDorMin", 25, 26},
    {"MaxDorMax", "MaxDorMin", 27, 28},
};

// The editor that was changed gives way, not its partner: with Max 200 and Min 100, setting Max to
// 40 leaves both at 100. A value set from code is a finished one, so the rule applies at once,
// with no Enter or loss of focus.
TEST_F(Editors, APositionLimitPushedPastItsPartnerClimbsBackToItAndOnlyThenIsStored)
{
    struct Case {
        const char* what;
        std::uint8_t maxByte, minByte;  // shown first
        bool changeMax;
        int setTo;
        int maxAfter, minAfter;
        std::uint8_t maxByteAfter, minByteAfter;
    };
    const Case cases[] = {
        {"Max set below Min climbs to Min", 200, 100, true, 40, 100, 100, 100, 100},
        {"Min set above Max descends to Max", 100, 20, false, 150, 100, 100, 100, 100},
        {"Max set equal to Min is stored", 200, 100, true, 100, 100, 100, 100, 100},
        {"Max set to 0 under a Min of 255", 255, 255, true, 0, 255, 255, 255, 255},
        {"Min set within the pair is stored", 200, 100, false, 150, 200, 150, 200, 150},
    };
    for (const Pair& p : kPairs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.max) + ": " + c.what);
            // Loading a whole block sets both limits together, so a case does not start from what
            // the one before left behind.
            show(blockWith({{p.maxReg, c.maxByte}, {p.minReg, c.minByte}}));
            ui::RegisterSpin* changed = spin(c.changeMax ? p.max : p.min);
            changed->setValue(c.setTo);
            EXPECT_EQ(spin(p.max)->value(), c.maxAfter);
            EXPECT_EQ(spin(p.min)->value(), c.minAfter);
            EXPECT_EQ(document.reg(p.maxReg), c.maxByteAfter);
            EXPECT_EQ(document.reg(p.minReg), c.minByteAfter);
        }
    }
}

// An arrow step counts as a finished value, so the pair rule runs on it straight away. With both
// at 50, Max steps to 49 and returns to 50, then Min steps to 51 and returns to 50.
TEST_F(Editors, ADownStepOnAMaxEqualToItsMinIsUndoneAtOnce)
{
    showWindow();
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.max);
        show(blockWith({{p.maxReg, 50}, {p.minReg, 50}}));
        spin(p.max)->setFocus();
        QTest::keyClick(spin(p.max), Qt::Key_Down);
        EXPECT_EQ(spin(p.max)->value(), 50);
        EXPECT_EQ(document.reg(p.maxReg), 50);
        spin(p.min)->setFocus();
        QTest::keyClick(spin(p.min), Qt::Key_Up);
        EXPECT_EQ(spin(p.min)->value(), 50);
        EXPECT_EQ(document.reg(p.minReg), 50);
        // Away from the partner a step is taken and stored.
        QTest::keyClick(spin(p.min), Qt::Key_Down);
        EXPECT_EQ(spin(p.min)->value(), 49);
        EXPECT_EQ(document.reg(p.minReg), 49);
    }
}

// While the technician types, a position limit neither climbs nor descends: the rule and the store
// run on the finished value (Enter, leaving the editor, which a click on "zapisz" does first). The
// result is the typed value when it keeps Max >= Min, otherwise the partner's value.
TEST_F(Editors, ATypedPositionLimitEndsAsTypedOrAtItsPartnerAndZapiszSendsThat)
{
    // Select-all replaces the old text with the first key, while the Backspaces take the editor
    // through shorter numbers and an empty text. Neither may set off the rule: in typing "50" over
    // a Max of 110 with Min 20, the "5" alone is already below Min.
    enum class Keys { SelectAllAndType, EndBackspacesAndType };
    enum class Finish { ClickZapisz, EnterThenZapisz };
    struct Case {
        const char* editor;
        const char* partner;
        const char* button;
        int reg;
        int startOwn;
        int startPartner;
        Keys keys;
        const char* typed;
        Finish finish;
        int expected;
    };
    const Case cases[] = {
        {"VolDorMax", "VolDorMin", "Button7", 21, 110, 20, Keys::SelectAllAndType, "50", Finish::ClickZapisz, 50},
        {"VolDorMax", "VolDorMin", "Button7", 21, 110, 20, Keys::EndBackspacesAndType, "50", Finish::ClickZapisz, 50},
        {"VolDorMax", "VolDorMin", "Button7", 21, 110, 20, Keys::SelectAllAndType, "10", Finish::ClickZapisz, 20},
        {"VolDorMax", "VolDorMin", "Button7", 21, 110, 20, Keys::SelectAllAndType, "50", Finish::EnterThenZapisz, 50},
        {"VolDorMin", "VolDorMax", "Button8", 22, 20, 100, Keys::SelectAllAndType, "150", Finish::ClickZapisz, 100},
        {"VolDorMin", "VolDorMax", "Button8", 22, 20, 100, Keys::EndBackspacesAndType, "35", Finish::EnterThenZapisz, 35},
        {"MaxDorMax", "MaxDorMin", "Button13", 27, 200, 100, Keys::EndBackspacesAndType, "150", Finish::ClickZapisz, 150},
        {"MaxDorMin", "MaxDorMax", "Button16", 28, 100, 200, Keys::SelectAllAndType, "250", Finish::ClickZapisz, 200},
        {"MalyDorMax", "MalyDorMin", "Button11", 23, 110, 40, Keys::SelectAllAndType, "5", Finish::EnterThenZapisz, 40},
        {"VelkyDorMin", "VelkyDorMax", "Button15", 26, 70, 150, Keys::EndBackspacesAndType, "99", Finish::ClickZapisz, 99},
    };
    showWindow();
    std::string err;
    ASSERT_TRUE(engine.open("COM2", err)) << err;  // no polling: only the register frame goes out
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editor) + " typed " + c.typed);
        // The partner of an odd register (Max) is the next one, that of an even register (Min) the
        // one before: 21 gives 22, and 28 gives 27.
        show(blockWith({{c.reg, static_cast<std::uint8_t>(c.startOwn)},
                        {c.reg + (c.reg % 2 ? 1 : -1), static_cast<std::uint8_t>(c.startPartner)}}));
        ASSERT_EQ(spin(c.partner)->value(), c.startPartner);
        clock.advance(100);  // the frame of the case before has left the line
        takeFrames();

        ui::RegisterSpin* own = spin(c.editor);
        own->setFocus();
        if (c.keys == Keys::SelectAllAndType) {
            own->selectAll();
        } else {
            QTest::keyClick(own, Qt::Key_End);
            // Three Backspaces empty the editor for any value up to 255; on a two-digit value the
            // last one finds nothing to delete.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(own, Qt::Key_Backspace);
        }
        QTest::keyClicks(own, c.typed);
        EXPECT_EQ(own->text(), QString::fromLatin1(c.typed)) << "nothing moves while typing";
        EXPECT_EQ(document.reg(c.reg), c.startOwn) << "nothing is stored while typing";

        if (c.finish == Finish::EnterThenZapisz) {
            QTest::keyClick(own, Qt::Key_Return);
            // Enter by itself must store the value, before the button is touched.
            EXPECT_EQ(document.reg(c.reg), c.expected);
        }
        // A real mouse click moves the focus to the button, and that finishes the typed value.
        // QPushButton::click(), which the fixture's helper uses, leaves the focus where it is and
        // would not test this.
        QTest::mouseClick(form->button(c.button), Qt::LeftButton);
        EXPECT_EQ(own->value(), c.expected);
        EXPECT_EQ(own->text(), QString::number(c.expected));
        EXPECT_EQ(document.reg(c.reg), c.expected);
        EXPECT_EQ(spin(c.partner)->value(), c.startPartner) << "the partner is never touched";

        // The register frame goes out after the line has been quiet for 50 ms, so the clock has to
        // move before the port is read.
        clock.advance(50);
        // The third byte is 0x2F plus the register number: VolDorMax is register 21, so 50 is sent
        // as 02 B4 44 32 03. Comparing with a list of one frame also proves that finishing the
        // value sent nothing of its own.
        const Bytes frame{0x02, 0xB4, static_cast<std::uint8_t>(0x2F + c.reg), static_cast<std::uint8_t>(c.expected), 0x03};
        EXPECT_EQ(takeFrames(), std::vector<Bytes>{frame});
    }
}

TEST_F(Editors, SpeedEditorsStoreTwoFiftySixLessTheirValueAndZeroAsZero)
{
    struct Speed {
        const char* editor;
        int reg;
    };
    // Here Min has the lower register of a pair, the reverse of the position limits.
    const Speed speeds[] = {
        {"VolRychMin", 8}, {"VolRychMax", 9}, {"MalyRychMin", 10}, {"MalyRychMax", 11},
        {"VelkyRychMin", 12}, {"VelkyRychMax", 13}, {"MaxRychMin", 14}, {"MaxRychMax", 15},
    };
    // The stored byte is 256 less the value, kept to eight bits: 40 gives 216 (0xD8), 128 gives
    // itself, and 0 would give 256, which wraps to 0x00. The 1 comes first so that storing 0 has
    // to bring the register back from 0xFF.
    const std::pair<int, std::uint8_t> values[] = {{1, 0xFF}, {0, 0x00}, {255, 0x01}, {40, 0xD8}, {128, 0x80}};
    for (const Speed& s : speeds) {
        for (const auto& [value, stored] : values) {
            SCOPED_TRACE(std::string(s.editor) + " " + std::to_string(value));
            spin(s.editor)->setValue(value);
            EXPECT_EQ(document.reg(s.reg), stored);
        }
    }
    // No rule ties a speed pair: "góra" below "dół" stays.
    spin("VolRychMin")->setValue(200);
    spin("VolRychMax")->setValue(10);
    EXPECT_EQ(spin("VolRychMin")->value(), 200);
    EXPECT_EQ(spin("VolRychMax")->value(), 10);
}

// Zero does not survive the way back: 256 less a stored 0x00 is 256, beyond a byte's range, and
// the editor shows 255.
TEST_F(Editors, ASpeedSetToZeroIsStoredAsZeroAndShownAs255NextTime)
{
    spin("MalyRychMax")->setValue(0);
    ASSERT_EQ(document.reg(11), 0x00);
    // Filling the editors must not write to the block. If the 255 shown were stored again,
    // register 11 would turn from 0x00 into 0x01, which the comparison at the end would catch.
    const Bytes before = asBytes(document.block());
    controller->ShowConfigBlock();
    EXPECT_EQ(spin("MalyRychMax")->value(), 255);
    EXPECT_EQ(asBytes(document.block()), before);
}

TEST_F(Editors, TpsBoundariesAreStoredInAnyOrderThenMarkersAndRegimeFollow)
{
    struct Case {
        const char* editor;
        int reg;
        int value;
        const char* large;   // its marker on the reading page
        const char* small;   // and in " Aktualní "
        const char* regime;  // the group in red for a live TPS of 120, TPS rising
    };
    // The rows build on each other, so their order matters. After the third the boundaries are
    // 100, 7 and 50, all below the live 120; the fourth lifts the last to 255, and 120 then lies
    // short of it, which moves the red from GroupBox12 to GroupBox11.
    const Case cases[] = {{"TPSVol", 17, 100, "TPS1", "TPS1L", "GroupBox12"},
                          {"TPSMaly", 18, 7, "TPS2", "TPS2L", "GroupBox12"},
                          {"TPSVelky", 19, 50, "TPS3", "TPS3L", "GroupBox12"},
                          {"TPSVelky", 19, 255, "TPS3", "TPS3L", "GroupBox11"}};
    // This is the sole reading in the test, so a later change of the red group can come from the
    // boundary edit alone.
    document.takeReading(0, {120, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        spin(c.editor)->setValue(c.value);
        EXPECT_EQ(document.reg(c.reg), c.value);
        // The division drops the fraction: a boundary of 100 gives 234 pixels and a marker at 244,
        // and 255 gives 597 and 607, just short of the full 600.
        EXPECT_EQ(markerLeft(c.large), 20 - 10 + c.value * 600 / 256);
        EXPECT_EQ(markerLeft(c.small), 130 - 5 + c.value * 100 / 256);
        EXPECT_EQ(regimeInRed(), QString::fromLatin1(c.regime));
    }
    // The second boundary went to 7 and the third to 50 in the meantime, and neither pulled the
    // first along: the TPS boundaries have no rule like Max >= Min.
    EXPECT_EQ(spin("TPSVol")->value(), 100) << "a third boundary below the first is accepted";
}

TEST_F(Editors, EnterMovesTheFocusOnAndTypesNothing)
{
    showWindow();
    // A numeric edit leads to the next editor, a spin editor to its own "zapisz". The button
    // numbers run down the editors for the first regime but go up by three within the other three,
    // so they cannot be worked out from the register order.
    const std::pair<const char*, const char*> rows[] = {
        {"HraNapLambda", "CasIgnLambdy"}, {"CasIgnLambdy", "VychPolMotoru"}, {"VychPolMotoru", "TPSVol"},
        {"TPSVol", "Button29"}, {"TPSMaly", "Button30"}, {"TPSVelky", "Button31"},
        {"VolDorMax", "Button7"}, {"VolDorMin", "Button8"}, {"VolRychMax", "Button9"}, {"VolRychMin", "Button10"},
        {"MalyDorMax", "Button11"}, {"MalyDorMin", "Button14"}, {"MalyRychMax", "Button17"},
        {"MalyRychMin", "Button20"}, {"VelkyDorMax", "Button12"}, {"VelkyDorMin", "Button15"},
        {"VelkyRychMax", "Button18"}, {"VelkyRychMin", "Button21"}, {"MaxDorMax", "Button13"},
        {"MaxDorMin", "Button16"}, {"MaxRychMax", "Button19"}, {"MaxRychMin", "Button22"},
    };
    // A spin editor's focus sits in its inner line edit.
    const auto focusedName = [] {
        QWidget* w = QApplication::focusWidget();
        // Going up to the parent gives the name used in the table, whether Qt reports the spin box
        // itself or its inner line edit as focused.
        if (w && w->objectName().startsWith(QLatin1String("qt_spinbox")))
            w = w->parentWidget();
        return w ? w->objectName().toStdString() : std::string("(none)");
    };
    for (const auto& [from, to] : rows) {
        SCOPED_TRACE(from);
        // Fetched as a plain QWidget because the rows mix line edits and spin editors.
        QWidget* editor = form->control<QWidget>(QString::fromLatin1(from));
        ASSERT_NE(editor, nullptr);
        editor->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focusedName(), from);
        const Bytes before = asBytes(document.block());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focusedName(), to);
        EXPECT_EQ(asBytes(document.block()), before);
        EXPECT_TRUE(port.written.empty()) << "Enter only moves the focus; the button is not pressed";
    }
    // The keypad's Enter does the same.
    edit("HraNapLambda")->setFocus();
    // Qt reports the keypad's key as Key_Enter and the main one as Key_Return, so a handler that
    // looks for one of them misses the other.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(focusedName(), "CasIgnLambdy");
    EXPECT_EQ(edit("HraNapLambda")->text(), QStringLiteral("0"));
    EXPECT_EQ(dialogs.beeps(), 0);
}

// The register runs against the editor: a step up from 40 to 41 takes the byte from 0xD8 down to
// 0xD7, and two steps down to 39 bring it to 0xD9.
TEST_F(Editors, ArrowKeysStepASpeedEditorAndItsRegisterFollows)
{
    showWindow();
    show(blockWith({{9, 0xD8}}));  // 40
    ui::RegisterSpin* s = spin("VolRychMax");
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Up);
    EXPECT_EQ(s->value(), 41);
    EXPECT_EQ(document.reg(9), 0xD7);
    QTest::keyClick(s, Qt::Key_Down);
    QTest::keyClick(s, Qt::Key_Down);
    EXPECT_EQ(s->value(), 39);
    EXPECT_EQ(document.reg(9), 0xD9);
}

}  // namespace
}  // namespace vorn::pages::testing
