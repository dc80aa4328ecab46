// Closing the window with changes the unit does not hold: "Odeslat a uložit do EEPROM" sends the
// block, stores it and only then closes; without a line, or when the line goes on the way, the
// window stays and says so. "Zavřít bez odeslání" closes at once, "Zpět" keeps the window.

#include "SimToolFixture.h"

#include "ui/LinkStatusBar.h"
#include "ui/MainWindow.h"

#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorn;
using namespace vorn::testing;

namespace {

class CloseQuestion : public SimToolTest {
public:
    void SetUp() override
    {
        start();
        run(300);
        form->button("Button2")->click();
        run(300);
        form->show();
        // An edit the unit does not have yet.
        edited = static_cast<std::uint8_t>(unit.ram()[22] + 9);
        form->spin("VolDorMax")->setValue(edited);
        ASSERT_EQ(tool->document().reg(21), edited);
        port.written.clear();
        dialogs.clear();
    }

    [[nodiscard]] bool wrote(std::initializer_list<std::uint8_t> frame) const
    {
        return std::search(port.written.begin(), port.written.end(), frame.begin(), frame.end()) != port.written.end();
    }

    std::uint8_t edited = 0;
};

TEST_F(CloseQuestion, OffersSendAndStoreCloseWithoutSendingAndBack)
{
    form->close();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const auto& asked = dialogs.calls().front();
    EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::CloseQuestion);
    EXPECT_EQ(asked.caption, QStringLiteral("Pozor !!!"));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("1 změna neodeslána do ŘJ."))) << asked.text.toStdString();
    // Unscripted is Escape: "Zpět".
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(port.isOpen());
    run(300);
    EXPECT_FALSE(wrote({0x02, 0xEE, 0x03})) << "Zpět sends nothing";
}

TEST_F(CloseQuestion, SendAndStorePutsTheBlockIntoTheUnitsEepromThenCloses)
{
    dialogs.answerClose(ui::CloseChoice::SendAndStore);
    form->close();
    EXPECT_TRUE(form->isVisible()) << "the window waits for the frames to leave the line";
    EXPECT_TRUE(port.isOpen());
    // A second close while the frames are on their way asks nothing and closes nothing.
    form->close();
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::CloseQuestion), 1);

    run(300);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(port.isOpen()) << "closed the ordinary way: DTR down, port closed";
    EXPECT_TRUE(wrote({0x02, 0xEE, 0x03}));
    EXPECT_TRUE(wrote({0x02, 0x04, 0x03})) << "RAM->EEPROM";
    EXPECT_EQ(unit.ram()[21], edited);
    EXPECT_EQ(unit.eeprom()[21], edited) << "what the technician edited is in the unit's EEPROM";
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0);
}

TEST_F(CloseQuestion, SendAndStoreWithoutALineKeepsTheWindowAndSaysSo)
{
    tool->engine().close();
    dialogs.answerClose(ui::CloseChoice::SendAndStore);
    form->close();
    run(300);
    EXPECT_TRUE(form->isVisible());
    const auto* said = dialogs.last(ScriptedDialogs::Kind::Error);
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->text.contains(QStringLiteral("ŘJ není připojena"))) << said->text.toStdString();
    EXPECT_TRUE(said->text.contains(QStringLiteral("Okno zůstává otevřené")));
    EXPECT_NE(unit.eeprom()[21], edited);

    // The technician may still close without sending.
    dialogs.answerClose(ui::CloseChoice::CloseWithoutSending);
    form->close();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CloseQuestion, ALineLostBeforeTheStoreKeepsTheWindowAndSaysSo)
{
    dialogs.answerClose(ui::CloseChoice::SendAndStore);
    form->close();
    tool->engine().close();  // the adapter pulled before the block went out
    run(300);
    EXPECT_TRUE(form->isVisible());
    const auto* said = dialogs.last(ScriptedDialogs::Kind::Error);
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->text.contains(QStringLiteral("nemusí být v ŘJ uloženy do EEPROM"))) << said->text.toStdString();
    EXPECT_NE(unit.eeprom()[21], edited);
    // Asked again on the next close, since nothing was stored.
    form->close();
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::CloseQuestion), 2);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CloseQuestion, CloseWithoutSendingClosesAndSendsNothing)
{
    dialogs.answerClose(ui::CloseChoice::CloseWithoutSending);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(wrote({0x02, 0xEE, 0x03}));
    EXPECT_NE(unit.eeprom()[21], edited);
}

}  // namespace
