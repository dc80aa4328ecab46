// The register page against the simulated unit, in memory on the manual clock: what the technician
// changes and writes register by register is what the unit keeps, in RAM and through its EEPROM.

#include "ConfigFixture.h"
#include "sim/SimUnit.h"
#include "support/SimPort.h"

namespace vorn::pages::testing {
namespace {

// The unit's factory configuration, written out.
const Bytes kFactory = {
    0x01,
    0x40, 0x32, 0x01, 0x0A, 0x0A, 0x1E, 0x00,
    0xD8, 0xD8, 0xC4, 0xC4, 0xB0, 0xB0, 0x9C, 0x9C,
    0x00, 0x28, 0x5A, 0x96, 0x00,
    0x46, 0x14, 0x6E, 0x28, 0x96, 0x46, 0xC8, 0x64,
    0x14, 0x28, 0x0F, 0x2D,
    0x03,
};

// Joins the link engine to a SimUnit through SimPort, so each frame a click sends reaches a unit
// that keeps its own RAM and EEPROM. Nothing moves until a test advances the manual clock. Members
// are declared in the order they are built from one another, and the rig waits for SetUp because
// it needs the engine, clock and dialogs.
class AgainstSimUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig = std::make_unique<RegistersRig>(engine, clock, dialogs);
        link::LinkEvents events;
        // The rig has to exist before a configuration can arrive, since this handler writes into
        // its document. The count tells a test how many replies got through.
        events.configuration = [this](const model::ConfigBytes& b) {
            ++repliesShown;
            rig->document.takeBlock(b, model::ConfigDocument::Source::Unit);
        };
        engine.setEvents(events);
        std::string error;
        ASSERT_TRUE(engine.open("sim", error)) << error;
        engine.startPolling();
    }
    // The page goes while the engine it was built on still exists.
    void TearDown() override { rig.reset(); }

    void click(const char* name) { rig->form->button(name)->click(); }
    Bytes ram() const { return Bytes(unit.ram().begin(), unit.ram().end()); }
    Bytes eeprom() const { return Bytes(unit.eeprom().begin(), unit.eeprom().end()); }

    vorn::testing::ManualClock clock;
    sim::SimUnit unit{1};
    vorn::testing::SimPort port{unit, clock};
    link::LinkEngine engine{port, clock};
    vorn::testing::ScriptedDialogs dialogs;
    std::unique_ptr<RegistersRig> rig;
    int repliesShown = 0;
};

TEST_F(AgainstSimUnit, ThreeRegistersWrittenOneByOneAndStoredAreAllThatChangeAfterAReloadFromEeprom)
{
    clock.advance(300);
    click("Button2");
    clock.advance(100);
    ASSERT_EQ(repliesShown, 1);
    ASSERT_EQ(asBytes(rig->document.block()), kFactory);
    EXPECT_EQ(rig->form->spin("VolDorMax")->value(), 70);
    EXPECT_EQ(rig->form->spin("MalyRychMin")->value(), 60);
    EXPECT_EQ(rig->form->spin("TPSMaly")->value(), 90);

    // Three changes, each written by its own "zapisz", with polls in between.
    rig->form->spin("VolDorMax")->setValue(90);
    click("Button7");
    clock.advance(400);
    rig->form->spin("MalyRychMin")->setValue(55);
    click("Button20");
    clock.advance(400);
    rig->form->spin("TPSMaly")->setValue(95);
    click("Button30");
    clock.advance(400);

    // Index and register number agree because byte 0 is the lead byte, so VolDorMax, register 21,
    // is expected[21].
    Bytes expected = kFactory;
    expected[21] = 90;
    expected[10] = 0xC9;  // 256 - 55
    expected[18] = 95;
    EXPECT_EQ(ram(), expected);
    EXPECT_EQ(eeprom(), kFactory) << "nothing stored yet";

    // Button4 also writes register 1 with bit 6 set and bit 7 cleared. The factory 0x40 already
    // has that form, so expected needs no entry for it.
    click("Button4");
    clock.advance(400);
    EXPECT_EQ(eeprom(), expected);

    // A fourth change reaches RAM only; reloading RAM from EEPROM takes it back.
    rig->form->spin("VelkyDorMin")->setValue(90);
    click("Button15");
    clock.advance(400);
    EXPECT_EQ(unit.ram()[26], 90);
    click("Button6");
    clock.advance(400);
    EXPECT_EQ(ram(), expected);

    // The reload changed the unit alone, so the page needs this read to bring VelkyDorMin from 90
    // back to 70.
    click("Button2");
    clock.advance(100);
    ASSERT_EQ(repliesShown, 2);
    EXPECT_EQ(asBytes(rig->document.block()), expected);
    std::vector<int> changed;
    // Registers 1 to 32 leave out the lead byte at 0 and the trailing byte at 33.
    for (int r = 1; r <= 32; ++r)
        if (rig->document.reg(r) != kFactory[static_cast<std::size_t>(r)])
            changed.push_back(r);
    EXPECT_EQ(changed, (std::vector<int>{10, 18, 21}));
    EXPECT_EQ(rig->form->spin("VelkyDorMin")->value(), 70);
    EXPECT_EQ(rig->form->spin("MalyRychMin")->value(), 55);
    EXPECT_FALSE(rig->form->label("Nacteni")->isHidden());
    EXPECT_EQ(engine.stats().repliesRefused, 0u);
}

TEST_F(AgainstSimUnit, AWholeBlockSentIsWhatTheUnitHoldsAndAFactoryResetRestoresItsOwn)
{
    clock.advance(300);
    click("Button2");
    clock.advance(100);
    rig->form->edit("HraNapLambda")->setText(QStringLiteral("35"));
    rig->form->spin("MaxDorMax")->setValue(220);
    rig->form->spin("VolRychMax")->setValue(30);
    click("Button1");
    // The wait covers both stages of the send: three command bytes, 50 ms of silence and 34 block
    // bytes at about 1.04 ms each, some 89 ms in all.
    clock.advance(400);
    Bytes expected = kFactory;
    expected[6] = 35;
    expected[27] = 220;
    expected[9] = 0xE2;  // 256 - 30
    EXPECT_EQ(ram(), expected);

    // The answer has to be in place before the click, because the question is asked during it.
    dialogs.answerQuestion(true);
    click("Button5");
    clock.advance(400);
    EXPECT_EQ(ram(), kFactory);
    EXPECT_EQ(eeprom(), kFactory);
    EXPECT_EQ(asBytes(rig->document.block()), expected) << "nothing is read back after the reset";
    EXPECT_EQ(repliesShown, 1);
}

}  // namespace
}  // namespace vorn::pages::testing
