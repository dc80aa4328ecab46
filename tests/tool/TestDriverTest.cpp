// The program's test driver (VORN_TEST_DRIVER): commands through a pipe as the soak sends them,
// the window's own buttons and editors, the boxes it sees and answers.

#include "app/TestDriver.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// A window that asks before it closes when told to, as the tool's window does with changes left.
class DriverTestWindow : public QWidget {
public:
    // Picks the path through closeEvent. False lets the close go through unasked, true makes it
    // depend on the box.
    bool askOnClose = false;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A close event arrives already accepted, so returning without touching it closes the
        // window.
        if (!askOnClose)
            return;
        ++asked;
        QMessageBox box(QMessageBox::Question, QStringLiteral("Pozor !!!"), QStringLiteral("první\ndruhý"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        // exec() spins its own event loop inside closeEvent, which is what lets the driver see and
        // answer the box while the close is still in progress. Any result but Yes ignores the
        // event, and the window stays visible.
        if (box.exec() != QMessageBox::Yes)
            event->ignore();
    }
};

class TestDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::pipe(m_pipe), 0);
        m_out = std::tmpfile();
        ASSERT_NE(m_out, nullptr);
        m_button = new QPushButton(&m_window);
        m_button->setObjectName(QStringLiteral("Button2"));
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_clicks; });
        m_spin = new QSpinBox(&m_window);
        m_spin->setObjectName(QStringLiteral("Edit7"));
        // Both ends count, so the range has eleven values. The pick test relies on that number.
        m_spin->setRange(10, 20);
        m_window.show();
        // The driver takes the read end of the pipe and writes its replies to m_out; the tests
        // keep the write end for send().
        m_driver = std::make_unique<vorn::app::TestDriver>(m_window, m_pipe[0], m_out);
    }
    void TearDown() override
    {
        // The driver goes first, because it was given the descriptor and the stream that are
        // closed next.
        m_driver.reset();
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
        std::fclose(m_out);
    }

    void send(const std::string& lines) { ASSERT_EQ(::write(m_pipe[1], lines.data(), lines.size()), ssize_t(lines.size())); }
    std::string output() const
    {
        // The driver writes to this same stream. Reading through to end of file puts the position
        // back where its next reply belongs, and C allows a switch from reading to writing there
        // without another seek.
        std::fflush(m_out);
        std::string text;
        std::rewind(m_out);
        char buf[256];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, m_out)) > 0)
            text.append(buf, n);
        return text;
    }
    // Runs the event loop until the output holds `what` (or five seconds pass).
    bool waitFor(const std::string& what) const
    {
        QElapsedTimer t;
        t.start();
        // The match may be anywhere in the output so far, so text left from an earlier step
        // satisfies it at once.
        while (output().find(what) == std::string::npos && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return output().find(what) != std::string::npos;
    }

    int m_pipe[2] = {-1, -1};
    std::FILE* m_out = nullptr;
    DriverTestWindow m_window;
    QPushButton* m_button = nullptr;
    QSpinBox* m_spin = nullptr;
    int m_clicks = 0;
    std::unique_ptr<vorn::app::TestDriver> m_driver;
};

TEST_F(TestDriverTest, CommandsThroughThePipeDriveTheNamedControls)
{
    // Two commands in one write and one split across writes, as a pipe may deliver them.
    send("click Button2\nset Edit7 15\npick Ed");
    // The first bytes complete "pick Edit7 1003"; the three commands after it must each fail with
    // their own message.
    send("it7 1003\nclick Nothing\nset Edit7 x\nfly away\n");
    // Replies come in command order, so once the last one is there the earlier ones can be checked
    // too.
    ASSERT_TRUE(waitFor("error unknown command fly away"));
    EXPECT_EQ(m_clicks, 1);
    // 1003 places above the minimum, modulo the eleven values of the range.
    EXPECT_EQ(m_spin->value(), 10 + 1003 % 11);
    EXPECT_EQ(output(), "clicked Button2\nset Edit7 15\nset Edit7 12\nerror no button Nothing\n"
                        "error no spin box Edit7 or no number x\nerror unknown command fly away\n");
}

TEST_F(TestDriverTest, OkPressesOnlyBoxesWithOkAlone)
{
    auto* notice = new QMessageBox(QMessageBox::Critical, QStringLiteral("Chyba"), QStringLiteral("Spojení\nztraceno"),
                                   QMessageBox::Ok, &m_window);
    auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Pozor !!!"), QStringLiteral("Opravdu?"),
                                     QMessageBox::Yes | QMessageBox::No, &m_window);
    // open() returns at once, unlike exec(), so both boxes can be up together before the event
    // loop runs.
    notice->open();
    question->open();
    ASSERT_TRUE(waitFor("box\tPozor !!!\tOpravdu?\n"));
    // The line break in the box text is reported as a backslash and an n, keeping each box on one
    // line of output.
    EXPECT_NE(output().find("box\tChyba\tSpojení\\nztraceno\n"), std::string::npos);
    send("ok\n");
    ASSERT_TRUE(waitFor("ok 1\n"));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(question->isVisible());  // a question is answered only as the window closes
}

TEST_F(TestDriverTest, CloseAnswersTheQuestionThatComes)
{
    struct Case {
        bool asks;
        const char* command;
        bool closed;
    };
    // In the last case no question comes, so the "no" has nothing to answer and the window closes.
    for (const Case c : {Case{true, "close no\n", false}, Case{true, "close yes\n", true}, Case{false, "close no\n", true}}) {
        SCOPED_TRACE(c.command);
        // Without clearing, the third case would find the second's "closed". Rewinding first
        // matters too: a write at the old offset would leave a gap of zero bytes at the start.
        std::rewind(m_out);
        ASSERT_EQ(::ftruncate(::fileno(m_out), 0), 0);
        // A case that closed the window leaves it hidden for the next.
        m_window.show();
        m_window.askOnClose = c.asks;
        m_window.asked = 0;
        send(c.command);
        ASSERT_TRUE(waitFor(c.closed ? "closed\n" : "still open\n"));
        EXPECT_EQ(m_window.isVisible(), !c.closed);
        EXPECT_EQ(m_window.asked, c.asks ? 1 : 0);
        EXPECT_EQ(output().find("box\tPozor !!!\tprvní\\ndruhý\n") != std::string::npos, c.asks);
    }
}

}  // namespace

namespace {

TEST_F(TestDriverTest, ShowBringsANamedTabToTheFrontAndSetTypesIntoAnEditableBox)
{
    auto* tabs = new QTabWidget(&m_window);
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("TabSheet1"));
    auto* second = new QWidget;
    second->setObjectName(QStringLiteral("TabSheet9"));
    // addTab makes the first page current, so finding the second in front later proves that the
    // command switched it.
    tabs->addTab(first, QStringLiteral("Nastawienia"));
    tabs->addTab(second, QStringLiteral("Kalibrace"));
    auto* box = new QComboBox(&m_window);
    box->setObjectName(QStringLiteral("PortChoice"));
    box->setEditable(true);
    // Button2 exists but is no tab page, so a matching name alone is not enough for show.
    send("show TabSheet9\nshow Button2\nset PortChoice /dev/pts/5\n");
    ASSERT_TRUE(waitFor("set PortChoice /dev/pts/5\n"));
    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_EQ(box->currentText(), QStringLiteral("/dev/pts/5"));
    EXPECT_EQ(output(), "shown TabSheet9\nerror no tab Button2\nset PortChoice /dev/pts/5\n");
}

}  // namespace
