// "Najít ŘJ" in the status bar: the ports tried, the result in words, the dialout hint, a click on
// an offered port connecting to it, and each device tried once however many names it has.

#include "app/PortSearch.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "ui/LinkStatusBar.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using namespace vorn;
using namespace vorn::testing;

namespace {

// Answers a poll on the names in `answering`; refuses those in `refusing` as told.
class NamedPort : public FakePort {
public:
    // Keeps references, not copies: the lists must outlive the port. Edits to them take effect at
    // the next open, and the record of opened names remains after the port itself is gone.
    NamedPort(ManualClock& clock, const std::vector<std::string>& answering,
              const std::map<std::string, link::Port::OpenFailure>& refusing, std::vector<std::string>& opened)
        : FakePort(clock), m_answering(answering), m_refusing(refusing), m_opened(opened)
    {
    }
    // The name is recorded before the outcome is known, so a refused port counts as tried too. The
    // failure flags are set for this name before the base class opens, and they are reset on each
    // call. A name in neither list, such as /dev/ttyS0, opens normally but stays silent.
    bool open(const std::string& name, std::string& error) override
    {
        m_opened.push_back(name);
        const auto r = m_refusing.find(name);
        m_failure = r == m_refusing.end() ? OpenFailure::None : r->second;
        refuseOpen = m_failure != OpenFailure::None;
        openError = "nejde";
        m_answers = std::find(m_answering.begin(), m_answering.end(), name) != m_answering.end();
        return FakePort::open(name, error);
    }
    [[nodiscard]] OpenFailure lastOpenFailure() const override { return m_failure; }
    bool write(std::span<const std::uint8_t> bytes) override
    {
        const bool ok = FakePort::write(bytes);
        // The reply does not depend on the bytes written: any successful write to an answering
        // port queues one well-formed poll reply. It arrives only when the manual clock is
        // advanced.
        if (ok && m_answers)
            deliverAfter(5, {0x02, 10, 20, 30, 0, 0x03});
        return ok;
    }

private:
    const std::vector<std::string>& m_answering;
    const std::map<std::string, link::Port::OpenFailure>& m_refusing;
    std::vector<std::string>& m_opened;
    OpenFailure m_failure = OpenFailure::None;
    bool m_answers = false;
};

class PortSearchTest : public ::testing::Test {
public:
    // The callbacks read the fixture's members when the search calls them, so a test may change
    // the lists after this call as well. Calling it again replaces the search but keeps the same
    // bar, including whatever its port box holds.
    void make(QStringList names, QString connected = {})
    {
        candidates = std::move(names);
        connectedPort = std::move(connected);
        search = std::make_unique<app::PortSearch>(
            bar, clock, [this] { return connectedPort; },
            [this] { return std::make_unique<NamedPort>(clock, answering, refusing, opened); },
            [this] { return candidates; });
    }
    QStringList findAndWait()
    {
        bar.findChild<QPushButton*>(QStringLiteral("FindUnitButton"))->click();
        // Nothing moves until the manual clock does; the whole search has to finish within this
        // one step. The returned lines start with a summary, followed by one line for each port.
        clock.advance(1000);
        return bar.foundPortLines();
    }

    ManualClock clock;
    ui::LinkStatusBar bar;
    std::vector<std::string> answering;
    std::map<std::string, link::Port::OpenFailure> refusing;
    std::vector<std::string> opened;
    QStringList candidates;
    QString connectedPort;
    // Declared last so that it is destroyed first, while the clock, the bar and the lists it
    // refers to still exist.
    std::unique_ptr<app::PortSearch> search;
};

TEST_F(PortSearchTest, listsEveryPortWithWhatCameOfItAndConnectsToAnOfferedOneOnAClick)
{
    answering = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
    refusing = {{"/dev/ttyS1", link::Port::OpenFailure::NoPermission}, {"/dev/ttyACM0", link::Port::OpenFailure::Busy}};
    // One port for each outcome, and two that answer: silent, no permission, busy and already
    // connected.
    make({"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyUSB4"},
         QStringLiteral("/dev/ttyUSB4"));
    QPushButton* find = bar.findChild<QPushButton*>(QStringLiteral("FindUnitButton"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->text(), QStringLiteral("Najít ŘJ"));
    find->click();
    // The click only starts the search. The button stays disabled until the clock has run, so a
    // second search cannot be started from it meanwhile.
    EXPECT_FALSE(find->isEnabled());
    EXPECT_EQ(find->text(), QStringLiteral("Hledám…"));
    clock.advance(1000);
    EXPECT_TRUE(find->isEnabled());

    const QStringList lines = bar.foundPortLines();
    // The summary plus six ports, in the order the candidates were given.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("ŘJ odpovídá na 2 portech: vyberte, ke kterému se připojit."));
    EXPECT_EQ(lines[1], QStringLiteral("/dev/ttyUSB0 – ŘJ odpovídá; kliknutím připojit"));
    EXPECT_EQ(lines[2], QStringLiteral("/dev/ttyS0 – neodpovídá"));
    EXPECT_EQ(lines[3], QStringLiteral("/dev/ttyS1 – nemáte oprávnění: přidejte se do skupiny dialout "
                                       "(sudo usermod -aG dialout $USER) a přihlaste se znovu"));
    EXPECT_EQ(lines[4], QStringLiteral("/dev/ttyACM0 – obsazený jiným programem"));
    EXPECT_EQ(lines[5], QStringLiteral("/dev/ttyUSB1 – ŘJ odpovídá; kliknutím připojit"));
    EXPECT_EQ(lines[6], QStringLiteral("/dev/ttyUSB4 – připojený port, ponechán, jak je"));
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "/dev/ttyUSB4"), 0) << "the connected port is left alone";

    QSignalSpy connects(&bar, &ui::LinkStatusBar::connectRequested);
    // The index counts ports without the summary line: 1 is /dev/ttyS0, shown in lines[2], and 4
    // is /dev/ttyUSB1, shown in lines[5].
    EXPECT_FALSE(bar.pickFoundPort(1)) << "a silent port is not offered";
    EXPECT_EQ(connects.count(), 0);
    EXPECT_TRUE(bar.pickFoundPort(4));
    ASSERT_EQ(connects.count(), 1);
    EXPECT_EQ(connects.at(0).at(0).toString(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(bar.portChoice(), QStringLiteral("/dev/ttyUSB1"));
}

TEST_F(PortSearchTest, aDeviceListedUnderTwoNamesIsTriedOnceUnderItsFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    // An empty plain file is enough, because NamedPort goes by names only. It has to exist so that
    // the link leads to a real path.
    QFile(device).open(QIODevice::WriteOnly);
    const QString byId = dir.filePath(QStringLiteral("usb-FTDI_FT232R-if00-port0"));
    ASSERT_TRUE(QFile::link(device, byId));
    // Only the first listed name answers, so trying the device under its second name would show up
    // in the opened names.
    answering = {byId.toStdString()};
    make({byId, device});
    const QStringList lines = findAndWait();
    EXPECT_EQ(opened, std::vector<std::string>{byId.toStdString()});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("ŘJ odpovídá na 1 portu:"));

    // The connected line is recognised under its other name too.
    opened.clear();
    // Connected under the plain name but listed first under the link: nothing is opened, and the
    // line carries the name that was listed first.
    make({byId, device}, device);
    const QStringList again = findAndWait();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[1], byId + QStringLiteral(" – připojený port, ponechán, jak je"));
}

TEST_F(PortSearchTest, saysSoWhenNoPortAnswersOrTheSystemListsNone)
{
    make({"/dev/ttyS0"});
    // value(0) yields an empty string if there are no lines, so a missing summary fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(findAndWait().value(0), QStringLiteral("ŘJ se neozvala na žádném z vyzkoušených portů (1)."));
    make({});
    EXPECT_EQ(findAndWait().value(0), QStringLiteral("Systém nehlásí žádný sériový port: je převodník zapojený?"));
}

}  // namespace

namespace {

TEST_F(PortSearchTest, aPortTypedIntoThePortBoxIsTriedTooButNotTwice)
{
    answering = {"/dev/pts/9"};
    make({"/dev/ttyS0", "/dev/pts/9"});
    // With the drop-down list emptied, the name set next is present only as text in the box.
    bar.setPortChoices({});
    bar.findChild<QComboBox*>(QStringLiteral("PortChoice"))->setCurrentText(QStringLiteral("/dev/pts/9"));
    findAndWait();
    // The typed port is also a candidate here, so it is opened once, in its place among the
    // candidates.
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/pts/9"}));
    opened.clear();
    // Now the typed port is missing from the candidates but still in the box, so it is tried after
    // them and gets its own line: a summary and two ports make three.
    make({"/dev/ttyS0"});
    const QStringList lines = findAndWait();
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/pts/9"}));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QStringLiteral("/dev/pts/9 – ŘJ odpovídá; kliknutím připojit"));
}

}  // namespace
