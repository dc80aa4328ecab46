// Requests that end without a valid answer, through the whole tool against the simulated unit on
// the manual clock: a compare read that never got its reply must not take the next read's, a
// compare read is a read of the unit, and a read that fails says so in the status bar.

#include "SimToolFixture.h"

#include "link/Frames.h"
#include "sim/Faults.h"
#include "ui/LinkStatusBar.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vorn;
using namespace vorn::testing;

namespace {

class OperationFaults : public SimToolTest {
public:
    void SetUp() override
    {
        start();
        run(300);
    }
    [[nodiscard]] QString syncText() const { return form->linkStatus()->syncState(); }
    [[nodiscard]] QString eventText() const { return form->linkStatus()->eventText(); }
    [[nodiscard]] QString linkText() const
    {
        auto* l = form->findChild<QLabel*>(QStringLiteral("LinkStateLabel"));
        return l ? l->text() : QString();
    }
    void compareRead()
    {
        form->showPage(ui::Page::Compare);
        form->button("CompareRead")->click();
    }
    void spoil(sim::Fault fault, int every = 1)
    {
        sim::FaultSettings f;
        f.fault = fault;
        f.every = every;
        unit.setFault(f);
    }
    // Another tool (or the unit itself) changes a register behind this tool's back.
    void pokeUnit(int number, std::uint8_t value)
    {
        const auto frame = link::registerWriteFrame(model::RegisterCode(number), value);
        unit.receive(frame, clock.now() * sim::kMillisecond);
    }
    [[nodiscard]] int historyCopies(const QString& reason) const
    {
        const QDir history(QDir(work.path()).filePath(QStringLiteral("data/history")));
        return static_cast<int>(history.entryList({QStringLiteral("*_%1.cfg").arg(reason), QStringLiteral("*_%1_*.cfg").arg(reason)}, QDir::Files).size());
    }
};

}  // namespace

TEST_F(OperationFaults, ACompareReadWithoutAValidAnswerDoesNotTakeTheNextReadsReply)
{
    struct Case {
        const char* what;
        sim::Fault fault;
    };
    const Case cases[] = {{"the unit stays silent", sim::Fault::NoReply},
                          {"the unit's reply is refused", sim::Fault::WrongTrail}};
    for (const auto& c : cases) {
        form->spin("VolDorMax")->setValue(3);
        const model::ConfigBytes before = tool->document().block().bytes();
        ASSERT_NE(before, unit.ram()) << c.what;
        spoil(c.fault);
        compareRead();
        run(1000);
        EXPECT_EQ(tool->document().block().bytes(), before) << c.what;

        spoil(sim::Fault::None);
        form->showPage(ui::Page::Registers);
        form->button("Button2")->click();
        run(300);
        EXPECT_EQ(tool->document().block().bytes(), unit.ram()) << c.what << ": the read fills the editors";
        EXPECT_EQ(syncText(), QStringLiteral("shodné s ŘJ")) << c.what;
        run(1000);
    }
}

TEST_F(OperationFaults, ACompareReadIsAReadOfTheUnitAndTheStatusBarSaysWhenItDiffers)
{
    form->button("Button2")->click();
    run(300);
    ASSERT_EQ(syncText(), QStringLiteral("shodné s ŘJ"));
    const int readsBefore = historyCopies(QStringLiteral("nacteno"));
    const std::uint8_t toolValue = tool->document().reg(21);
    const auto unitValue = static_cast<std::uint8_t>(toolValue + 9);
    pokeUnit(21, unitValue);
    run(10);
    ASSERT_EQ(unit.ram()[21], unitValue);

    compareRead();
    run(300);
    EXPECT_EQ(tool->document().reg(21), toolValue) << "the editors are left alone";
    EXPECT_EQ(tool->document().unit().unitValue(21), unitValue) << "what the unit holds is known now";
    EXPECT_NE(syncText(), QStringLiteral("shodné s ŘJ"));
    EXPECT_EQ(eventText(), QStringLiteral("ŘJ se liší: 1 registr"));
    EXPECT_EQ(historyCopies(QStringLiteral("nacteno")), readsBefore + 1) << "kept like any other read";

    // Sent back as the tool has it, then read for comparing again: the same.
    form->showPage(ui::Page::Registers);
    form->button("Button1")->click();
    run(300);
    form->button("Button4")->click();
    run(300);
    ASSERT_EQ(syncText(), QStringLiteral("shodné s ŘJ"));
    compareRead();
    run(300);
    EXPECT_EQ(syncText(), QStringLiteral("shodné s ŘJ"));
    EXPECT_EQ(eventText(), QStringLiteral("ŘJ je shodná s nástrojem"));
}

TEST_F(OperationFaults, AReadThatNeverGetsAValidAnswerSaysSoAndTheLinkSaysTheLineIsNoisy)
{
    ASSERT_EQ(linkText(), QStringLiteral("Připojeno"));
    spoil(sim::Fault::Garbage);
    form->button("Button2")->click();
    run(1000);
    EXPECT_TRUE(eventText().startsWith(QStringLiteral("Konfigurace z ŘJ nepřišla: "))) << eventText().toStdString();
    form->button("Button2")->click();
    run(1000);
    EXPECT_TRUE(eventText().startsWith(QStringLiteral("Konfigurace z ŘJ nepřišla: "))) << eventText().toStdString();
    EXPECT_EQ(dialogs.calls().size(), 0u) << "no box";
    EXPECT_TRUE(linkText().startsWith(QStringLiteral("Připojeno, rušení: "))) << linkText().toStdString();
    EXPECT_TRUE(linkText().endsWith(QStringLiteral(" % odpovědí odmítnuto"))) << linkText().toStdString();

    // A clean line for ten seconds: plain again.
    spoil(sim::Fault::None);
    form->button("Button2")->click();
    run(11000);
    EXPECT_EQ(linkText(), QStringLiteral("Připojeno"));
}

// The lambda page's "zapisz" sends the whole block: its notice names the other registers whose
// unsent edits went with it.
TEST_F(OperationFaults, TheLambdaPagesSaveNamesTheOtherUnsentEditsThatWentWithIt)
{
    form->button("Button2")->click();
    run(300);
    form->spin("VolDorMax")->setValue(static_cast<std::uint8_t>(unit.ram()[21] + 4));
    form->spin("MalyDorMax")->setValue(static_cast<std::uint8_t>(unit.ram()[23] + 2));
    form->showPage(ui::Page::LambdaTps);
    form->button("Button25")->click();
    run(300);
    EXPECT_TRUE(eventText().endsWith(QStringLiteral("celá konfigurace, s ní i neodeslané změny registrů 21, 23")))
        << eventText().toStdString();
    EXPECT_EQ(unit.ram(), tool->document().block().bytes());

    // Nothing else edited: the block alone.
    form->button("Button25")->click();
    run(300);
    EXPECT_TRUE(eventText().endsWith(QStringLiteral("odesláno do ŘJ: celá konfigurace"))) << eventText().toStdString();

    // One other edit: named alone.
    form->spin("VelkyDorMax")->setValue(static_cast<std::uint8_t>(unit.ram()[25] + 1));
    form->button("Button25")->click();
    run(300);
    EXPECT_TRUE(eventText().endsWith(QStringLiteral("celá konfigurace, s ní i neodeslané změny registru 25")))
        << eventText().toStdString();
}

// The commands without a reply, the service record and the emulation starts: each says, once its
// last frame has left, what went to the unit, in the words of its button.
TEST_F(OperationFaults, EachCommandWithoutAReplySaysWhatWentOutOnceItLeft)
{
    struct Case {
        const char* button;
        ui::Page page;
        const char* notice;
        std::vector<std::uint8_t> lastFrame;
        bool question = false;
    };
    const Case cases[] = {
        {"Button6", ui::Page::Registers, "EEPROM->RAM", {0x02, 0x60, 0x03}},
        {"Button33", ui::Page::Diagnostics, "smazání chyb", {0x02, 0x90, 0x03}},
        // The mileage was not edited: the question whether to write it anyway, answered yes.
        {"Button34", ui::Page::Diagnostics, "servisní záznam", {0x02, 0x14, 0x5F}, true},
        {"Button27", ui::Page::LambdaTps, "spuštění emulace volnoběh", {0x02, 0x70, 0x03}},
        {"Button32", ui::Page::LambdaTps, "spuštění emulace zvýšené", {0x02, 0x71, 0x03}},
    };
    run(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        form->showPage(c.page);
        if (c.question)
            dialogs.answerQuestion(true);
        port.written.clear();
        const QString before = eventText();
        form->button(c.button)->click();
        run(1000);
        ASSERT_NE(std::search(port.written.begin(), port.written.end(), c.lastFrame.begin(), c.lastFrame.end()),
                  port.written.end())
            << "its frame went out";
        EXPECT_NE(eventText(), before);
        EXPECT_TRUE(eventText().endsWith(QStringLiteral("odesláno do ŘJ: ") + QString::fromUtf8(c.notice)))
            << eventText().toStdString();
        if (c.page == ui::Page::LambdaTps) {
            form->button(c.button)->click();  // the emulation stopped again before the next case
            run(300);
        }
    }
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0);
}
