// The whole tool against the simulated unit, in memory and on the manual clock: what a technician
// does in one sitting, each step checked on the window and in the unit.

#include "SimToolFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::testing;

class WholeTool : public SimToolTest {
public:
    void SetUp() override { start(QByteArrayLiteral("[Komunikace]\nPort=sim\n[Emulace]\n05=Hotovo\n")); }
};

TEST_F(WholeTool, ReadEditWriteSaveAndEmulateInOneSitting)
{
    run(1000);
    EXPECT_GT(tool->engine().stats().pollRepliesAccepted, 2u);
    EXPECT_NE(form->edit("TPS")->text(), QString()) << "live values arrive";

    // Read the configuration: the editors show the unit's RAM.
    form->button("Button2")->click();
    run(300);
    EXPECT_EQ(tool->document().block().bytes(), unit.ram());
    EXPECT_EQ(form->spin("TPSVol")->value(), unit.ram()[17]);

    // Change one position limit and write it alone.
    form->spin("VolDorMax")->setValue(unit.ram()[22] + 7);
    const int wanted = form->spin("VolDorMax")->value();
    form->button("Button7")->click();
    run(300);
    EXPECT_EQ(unit.ram()[21], wanted);

    // Save the configuration with Ctrl+S.
    const QString path = QDir(work.path()).filePath(QStringLiteral("data/auto1.cfg"));
    dialogs.answerSave(path);
    form->Uloz()->trigger();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_EQ(bytes.size(), 34);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[21]), wanted);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tester VornSim 2.0   -->  ") + path);

    // The idle emulation runs to its final code and the configuration comes back.
    unit.forceEmulationFinal(5);
    form->button("Button27")->click();
    EXPECT_EQ(form->button("Button27")->text(), QStringLiteral("Přeruš emulace"));
    for (int i = 0; i < 200 && tool->engine().emulationRunning(); ++i)
        run(100);
    EXPECT_FALSE(tool->engine().emulationRunning());
    run(500);
    EXPECT_EQ(form->label("EmText")->text(), QStringLiteral("Hotovo"));
    EXPECT_EQ(form->label("EmHex")->text(), QStringLiteral("05"));
    EXPECT_EQ(form->button("Button27")->text(), QStringLiteral("Spusť emulace volnoběh"));
    EXPECT_EQ(form->button("Button32")->text(), QStringLiteral("Spusť emulace zvýšené"));
    EXPECT_EQ(tool->document().block().bytes(), unit.ram()) << "what the emulation left is read back";
    EXPECT_TRUE(tool->engine().isPolling());
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0);
}
