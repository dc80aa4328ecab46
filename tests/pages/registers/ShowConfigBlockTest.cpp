// Putting a whole configuration on the window: every editor, label and radio button shows the block,
// and showing it never changes a byte of it.

#include "ConfigFixture.h"

#include <QGroupBox>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>

namespace vorn::pages::testing {
namespace {

using ShowConfigBlock = ConfigFixture;

// Showing a block sets editors, and an editor's handler can write its register. The test picks
// contents that an editor cannot represent or might want to correct, so any write back during
// showing would leave a different byte in the document.
TEST_F(ShowConfigBlock, LeavesEveryBlockExactlyAsItCameWhateverItsContent)
{
    struct Case {
        const char* what;
        Bytes block;
    };
    // The cast keeps the low eight bits, so position 7 gets 270 - 256 = 14. As 37 is odd, no value
    // repeats within the 34 positions, and a byte that is shifted or swapped cannot go unnoticed.
    Bytes counting(34);
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The first and last positions carry 0x01 and 0x03 around the registers, which occupy
    // positions 1 to 32.
    counting.front() = 0x01;
    counting.back() = 0x03;
    Bytes allFF(34, 0xFF);
    allFF.front() = 0x01;
    allFF.back() = 0x03;
    // Speed byte 0 is the sharpest case: its editor shows 255, and converting that back would give
    // 256 - 255 = 1 instead of 0.
    const Case cases[] = {
        {"every position Max below its Min",
         blockWith({{21, 10}, {22, 20}, {23, 30}, {24, 40}, {25, 50}, {26, 60}, {27, 70}, {28, 80}})},
        {"speed bytes 0, 1, 255 and 128",
         blockWith({{8, 0x00}, {9, 0x01}, {10, 0xFF}, {11, 0x80}, {12, 0x00}, {13, 0x01}, {14, 0xFF}, {15, 0x00}})},
        {"every register 0xFF", allFF},
        {"a counting pattern", counting},
        {"every register 0", blockWith({})},
        {"TPS boundaries out of order and a Min above 250",
         blockWith({{17, 200}, {18, 100}, {19, 5}, {21, 0}, {22, 255}, {6, 99}, {2, 250}})},
    };
    // One window through all of them: each block is shown over whatever the one before left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.block);
        EXPECT_EQ(asBytes(document.block()), c.block);
        // Values that are out of order or out of range must also be shown without a sound.
        EXPECT_EQ(dialogs.beeps(), 0);
    }
}

TEST_F(ShowConfigBlock, ShowsPositionsAsTheyAreAndSpeedsAsTwoFiftySixLessTheByte)
{
    // Positions go to their editors unconverted, with 0 and 255 as the ends of the byte range. A
    // speed is converted: 0xD8 is 216, so its editor shows 256 - 216 = 40.
    show(blockWith({{21, 10}, {22, 20}, {27, 0}, {28, 255},
                    {8, 0x00}, {9, 0x01}, {10, 0xFF}, {11, 0x80}, {14, 0xD8}, {15, 0x9C}}));
    struct Row {
        const char* editor;
        int shown;
    };
    const Row rows[] = {
        {"VolDorMax", 10}, {"VolDorMin", 20}, {"MaxDorMax", 0}, {"MaxDorMin", 255},
        {"VolRychMin", 255},   // byte 0: 256 is beyond the editor's range
        {"VolRychMax", 255},   // byte 1
        {"MalyRychMin", 1},    // byte 255
        {"MalyRychMax", 128},  // byte 0x80
        {"MaxRychMin", 40},    // byte 0xD8
        {"MaxRychMax", 100},   // byte 0x9C
    };
    for (const Row& r : rows)
        EXPECT_EQ(spin(r.editor)->value(), r.shown) << r.editor;
    // Registers 8 and 9 show the same 255 but hold different bytes, so the shown value alone
    // cannot tell which byte is stored. Only the document can, and it must keep the 0.
    EXPECT_EQ(document.reg(8), 0x00) << "a speed byte 0 stays 0 although 255 is shown";
    EXPECT_EQ(document.reg(9), 0x01);
}

TEST_F(ShowConfigBlock, ShowsTheEditsAndLimitsAsDecimalTextAndTheStatusBytesAsBinary)
{
    // Registers 1, 3 and 7 are the ones shown bit by bit, the rest here as plain numbers.
    show(blockWith({{1, 0x41}, {2, 50}, {3, 0x81}, {5, 10}, {6, 30}, {7, 0x3E},
                    {17, 40}, {18, 90}, {19, 150}, {29, 20}, {30, 40}, {31, 15}, {32, 45}}));
    const std::pair<const char*, const char*> texts[] = {
        {"VychPolMotoru", "50"}, {"CasIgnLambdy", "10"}, {"HraNapLambda", "30"},
        {"Prom29", "20"}, {"Prom30", "40"}, {"Prom31", "15"}, {"Prom32", "45"},
    };
    for (const auto& [name, text] : texts)
        EXPECT_EQ(edit(name)->text(), QString::fromLatin1(text)) << name;
    EXPECT_EQ(spin("TPSVol")->value(), 40);
    EXPECT_EQ(spin("TPSMaly")->value(), 90);
    EXPECT_EQ(spin("TPSVelky")->value(), 150);
    // All eight digits are written, highest bit first and with leading zeros: 0x41 becomes
    // 01000001.
    EXPECT_EQ(labelText("STAVJ"), QStringLiteral("01000001"));
    EXPECT_EQ(labelText("TPSST"), QStringLiteral("10000001"));
    EXPECT_EQ(labelText("LAMST"), QStringLiteral("00111110"));
    // The committed copies of registers 3 and 7 must follow the block that was shown, not only the
    // labels.
    EXPECT_EQ(document.committedTpsst(), 0x81);
    EXPECT_EQ(document.committedLamst(), 0x3E);
}

TEST_F(ShowConfigBlock, ChecksTheLambdaRadioButtonsAndEnablesTheLimitsTheEmulationTypeUses)
{
    struct Case {
        std::uint8_t lamst;
        const char* emulation;
        const char* range;
        const char* polarity;
        std::array<bool, 4> limitsEnabled;
    };
    // Bits 1 and 2 of LAMST choose the emulation button, with bit 2 as the first digit of its
    // name: 0x04 gives R10 and 0x02 gives R01. Bit 4 selects Typ5 and bit 5 selects TypOpak, so
    // 0x12 means R01 with Typ5. R11 enables all four limits, R01 the first two, R00 and R10 none.
    // 0xC9 sets only bits 0, 3, 6 and 7, and so looks the same as 0x00.
    const Case cases[] = {
        {0x06, "R11", "Typ1", "TypNorm", {true, true, true, true}},
        {0x00, "R00", "Typ1", "TypNorm", {false, false, false, false}},
        {0x04, "R10", "Typ1", "TypNorm", {false, false, false, false}},
        {0x02, "R01", "Typ1", "TypNorm", {true, true, false, false}},
        {0x30, "R00", "Typ5", "TypOpak", {false, false, false, false}},
        {0xFF, "R11", "Typ5", "TypOpak", {true, true, true, true}},
        {0xC9, "R00", "Typ1", "TypNorm", {false, false, false, false}},  // only uninterpreted bits set
        {0x12, "R01", "Typ5", "TypNorm", {true, true, false, false}},
        {0x24, "R10", "Typ1", "TypOpak", {false, false, false, false}},
    };
    const char* emulationButtons[] = {"R00", "R10", "R01", "R11"};
    const char* limits[] = {"Prom29", "Prom30", "Prom31", "Prom32"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lamst);
        show(blockWith({{7, c.lamst}}));
        // Each button is compared in both directions, so the ones left over from the previous case
        // must have been switched off.
        for (const char* name : emulationButtons)
            EXPECT_EQ(radio(name)->isChecked(), std::string(name) == c.emulation) << name;
        EXPECT_TRUE(radio(c.range)->isChecked());
        // The sum of the two states must be 1; together with the check above, this proves that the
        // other button of the pair is off.
        EXPECT_EQ(radio("Typ1")->isChecked() + radio("Typ5")->isChecked(), 1);
        EXPECT_TRUE(radio(c.polarity)->isChecked());
        EXPECT_EQ(radio("TypNorm")->isChecked() + radio("TypOpak")->isChecked(), 1);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(edit(limits[i])->isEnabled(), c.limitsEnabled[i]) << limits[i];
    }
}

TEST_F(ShowConfigBlock, LeavesTheTpsDirectionButtonsAndTheTpsRisingFlagAlone)
{
    // The flag is first brought to true through the button and asserted, since otherwise the
    // checks after showing could not tell a preserved state from one that was never set.
    radio("Stoupajici")->setChecked(true);
    ASSERT_TRUE(document.tpsRising());
    show(blockWith({{3, 0x00}}));
    EXPECT_TRUE(radio("Stoupajici")->isChecked());
    EXPECT_FALSE(radio("Klesajici")->isChecked());
    EXPECT_TRUE(document.tpsRising()) << "the reply handling sets it, not the showing";
    // Register 3 itself is taken over from the block; only the direction stays as it was.
    EXPECT_EQ(document.committedTpsst(), 0x00);
}

TEST_F(ShowConfigBlock, PlacesTheThresholdMarkersOfBothPagesFromTheBlock)
{
    show(blockWith({{6, 30}, {17, 40}, {18, 90}, {19, 150}}));
    // Each marker is an offset plus the value scaled to its page. The multiplication comes before
    // the integer division, which drops the fraction: for TPS1, 40 * 600 / 256 is 93, giving 103,
    // and for TPS2L, 90 * 100 / 256 is 35, giving 160. Lambda values are scaled over 60 and TPS
    // values over 256.
    EXPECT_EQ(markerLeft("HraniceLambda"), 20 - 10 + 30 * 600 / 60);
    EXPECT_EQ(markerLeft("HraniceLambdaL"), 130 - 5 + 30 * 100 / 60);
    EXPECT_EQ(markerLeft("TPS1"), 20 - 10 + 40 * 600 / 256);
    EXPECT_EQ(markerLeft("TPS2L"), 130 - 5 + 90 * 100 / 256);
    EXPECT_EQ(markerLeft("TPS3"), 20 - 10 + 150 * 600 / 256);
}

TEST_F(ShowConfigBlock, ShowingTheSameBlockTwiceRaisesNoChangeTheSecondTime)
{
    const Bytes b = blockWith({{2, 50}, {5, 10}, {6, 30}, {7, 0x16}, {8, 0xD8}, {9, 0x00}, {17, 40}, {18, 90},
                               {19, 150}, {21, 70}, {22, 20}, {25, 150}, {26, 70}, {29, 20}, {32, 45}});
    // The first showing may change any editor, so it has to come before the spies are attached.
    show(b);
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers that survive its
    // growth.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
    for (ui::RegisterSpin* s : form->findChildren<ui::RegisterSpin*>())
        spies.emplace_back(s->objectName(), std::make_unique<QSignalSpy>(s, &ui::RegisterSpin::valueChanged));
    for (QSpinBox* s : form->findChildren<QSpinBox*>())
        spies.emplace_back(s->objectName(), std::make_unique<QSignalSpy>(s, &QSpinBox::valueChanged));
    // The search goes through all descendants, so the line edits inside the spin boxes are watched
    // as well.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        spies.emplace_back(e->objectName(), std::make_unique<QSignalSpy>(e, &QLineEdit::textChanged));
    for (QRadioButton* r : form->findChildren<QRadioButton*>())
        spies.emplace_back(r->objectName(), std::make_unique<QSignalSpy>(r, &QRadioButton::toggled));
    QSignalSpy singleChanges(&document, &model::ConfigDocument::changed);

    show(b);

    for (const auto& [name, spy] : spies)
        EXPECT_EQ(spy->count(), 0) << qPrintable(name);
    // Only the whole block's own notice: no editor's handler wrote a register back.
    ASSERT_EQ(singleChanges.count(), 1);
    // The notice carries the set of registers it concerns. A write from a single editor would have
    // added a further notice, which the count above rules out.
    EXPECT_TRUE(singleChanges.at(0).at(0).value<model::RegisterSet>().isAll());
    EXPECT_EQ(asBytes(document.block()), b);
}

TEST_F(ShowConfigBlock, ABlockShownAgainLeavesEveryEditorThatAlreadyShowsItsValueUntouched)
{
    // Setting an editor to the value it shows would redraw it (and move its cursor): a block read
    // again touches only the editors whose register changed.
    show(blockWith({{2, 120}, {21, 10}, {8, 0x01}}));
    QLineEdit* numeric = edit("VychPolMotoru");
    QLineEdit* spinText = spin("VolDorMax")->findChild<QLineEdit*>();
    ASSERT_NE(spinText, nullptr);
    // Both cursors are placed away from the end of their text. Setting a line edit's text moves
    // its cursor to the end even when the text is the same, and in that case textChanged stays
    // silent, so the cursor reveals a redundant set that the spies would miss.
    numeric->setCursorPosition(1);
    spinText->setCursorPosition(0);
    QSignalSpy numericSet(numeric, &QLineEdit::textChanged);
    QSignalSpy spinSet(spinText, &QLineEdit::textChanged);

    // Only register 9 differs from the block before: it goes from 0 to 2, so its editor moves from
    // 255 to 254.
    show(blockWith({{2, 120}, {21, 10}, {8, 0x01}, {9, 0x02}}));
    EXPECT_EQ(numeric->cursorPosition(), 1);
    EXPECT_EQ(spinText->cursorPosition(), 0);
    EXPECT_EQ(numericSet.count(), 0);
    EXPECT_EQ(spinSet.count(), 0);
    EXPECT_EQ(spin("VolRychMax")->value(), 254) << "a register that changed is shown";

    // The counterpart: once registers 2 and 21 do change, their editors must not be skipped.
    show(blockWith({{2, 121}, {21, 11}, {8, 0x01}, {9, 0x02}}));
    EXPECT_EQ(numeric->text(), QStringLiteral("121"));
    EXPECT_EQ(spin("VolDorMax")->value(), 11);
}

TEST_F(ShowConfigBlock, ANewBlockRepaintsItsEditorsAloneWhileTheirCornersKeepTheColourOfTheirBox)
{
    // A styled group box draws its whole frame on every paint: a new block must repaint the
    // editors, not the boxes under them.
    showWindow();
    // The first showing and its paints are finished before the filter is installed, so that only
    // paints caused by the second block are recorded.
    show(blockWith({{17, 50}, {18, 100}, {19, 150}}));
    QCoreApplication::processEvents();
    struct Paints : QObject {
        QStringList boxes;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<QGroupBox*>(watched))
                boxes << watched->objectName();
            // Returning false lets the paint go on to the box; the filter only listens.
            return false;
        }
    } paints;
    for (QGroupBox* box : form->findChildren<QGroupBox*>())
        box->installEventFilter(&paints);
    // The three TPS thresholds keep their values, so the changes are confined to other editors and
    // the status bytes.
    show(blockWith({{17, 50}, {18, 100}, {19, 150}, {2, 7}, {21, 90}, {24, 91}, {27, 92}, {30, 93}, {8, 3}, {14, 4},
                    {1, 0x81}, {3, 0x42}}));
    // Updates are only queued by the change, so the events must run before the list of painted
    // boxes means anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(paints.boxes.isEmpty()) << paints.boxes.join(QLatin1Char(' ')).toStdString();

    // The corner outside an editor's rounded frame shows its box's colour, red or not as the
    // regime goes.
    // As the window has it drawn (not drawn afresh for the question).
    const auto corner = [this](QWidget* w) {
        QCoreApplication::processEvents();
        const QImage drawn = form->screen()->grabWindow(form->winId()).toImage();
        // The grabbed image is measured in device pixels and widget positions in logical ones. At
        // a ratio of 2, a widget at (10, 20) has its corner at pixel (20, 40).
        const QPoint at = w->mapTo(form.get(), QPoint(0, 0)) * drawn.devicePixelRatio();
        return drawn.pixelColor(at);
    };
    QWidget* idle = spin("VolDorMax");
    // With thresholds 50, 100 and 150, a throttle of 0 falls in the idle regime and the 120 used
    // below falls between the second and third, which moves the red from GroupBox2 to GroupBox11.
    document.takeReading(0, {0, 0, 0});
    QCoreApplication::processEvents();
    ASSERT_EQ(regimeInRed(), QStringLiteral("GroupBox2"));
    EXPECT_EQ(corner(idle), ui::background(form->group("GroupBox2")));
    document.takeReading(0, {120, 0, 0});
    QCoreApplication::processEvents();
    ASSERT_EQ(regimeInRed(), QStringLiteral("GroupBox11"));
    // The idle editor has to lose the red in its corner along with its box, although its own value
    // did not change.
    EXPECT_EQ(corner(idle), ui::background(form->group("GroupBox2")));
    EXPECT_EQ(corner(spin("VelkyDorMax")), QColor(255, 0, 0));
    // TPSVol sits in a box that belongs to no regime, so its corner keeps the plain background.
    EXPECT_EQ(corner(spin("TPSVol")), ui::background(form->group("GroupBox6")));
    for (QGroupBox* box : form->findChildren<QGroupBox*>())
        box->removeEventFilter(&paints);
}

}  // namespace
}  // namespace vorn::pages::testing
