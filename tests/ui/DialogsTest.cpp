// The Qt side of the dialog seam: the boxes it shows and what it answers. Each test lets a timer
// press the keys the technician would, since the boxes are modal.

#include "ui/QtUserDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vorn::ui::testing {
namespace {

// Runs action on the next modal dialog once it shows, while the returned timer lives. The action
// must close the box (a key, a button); a box still open after it, for instance because an
// assertion inside it failed before the key, fails the test and is closed here, so that the test
// ends instead of waiting for a click that never comes.
[[nodiscard]] std::unique_ptr<QTimer> whenModalShows(std::function<void(QWidget*)> action)
{
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    // The timer is the context object as well as the sender, so destroying the returned pointer
    // also drops the connection and an unused action cannot reach a later box. The raw pointer is
    // captured because ownership moves out to the caller.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal yet: the timer keeps running and looks again at the next tick.
        if (!modal)
            return;
        // Stopped before the action, so that events handled inside it cannot start it a second
        // time. One call of this helper therefore answers one box.
        timer->stop();
        // The action may end in the box being deleted; the guarded pointer then turns null and the
        // check below does not touch a dead widget.
        const QPointer<QWidget> box(modal);
        action(modal);
        // A failed ASSERT in the action returns from the action alone, so control still arrives
        // here.
        if (box && box->isVisible()) {
            ADD_FAILURE() << "the box stayed open after the answer";
            // reject() ends the dialog's own event loop, which lets the blocked call in the test
            // return; a modal widget that is no QDialog can only be closed.
            if (auto* dialog = qobject_cast<QDialog*>(box.data()))
                dialog->reject();
            else
                box->close();
        }
    });
    // The ticks need a running event loop, and the modal box supplies it. So the caller arms the
    // timer before the blocking call and keeps the result in a named variable; a discarded one
    // would delete the timer at once.
    timer->start(10);
    return poll;
}

class QtDialogs : public ::testing::Test {
protected:
    // Declared before dialogs, which takes its address, and so destroyed after it.
    QWidget owner;
    QtUserDialogs dialogs{&owner};
};

TEST_F(QtDialogs, AQuestionDefaultsToNoAndHasTheQuestionIcon)
{
    // Starts at a value the test does not expect, so an action that never ran fails the check
    // below.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    const auto answer = whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        caption = box->windowTitle();
        // EXPECT rather than ASSERT: a wrong parent must not return before the key that closes the
        // box.
        EXPECT_EQ(box->parentWidget(), &owner);
        // No button is chosen by name; Return takes the default one, so the false answer below
        // shows that No is the default.
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(dialogs.question(QStringLiteral("Pozor !!!"), QStringLiteral("Opravdu provést tovární RESET ?")));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(caption, QStringLiteral("Pozor !!!"));
}

TEST_F(QtDialogs, AQuestionAnsweredYesReturnsTrue)
{
    const auto answer = whenModalShows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Found by its standard role, so the caption of the button does not matter.
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(dialogs.question(QStringLiteral("Attention !!!"), QStringLiteral("Czy zmienić przebieg ?")));
}

TEST_F(QtDialogs, TheCloseQuestionOffersThreeCzechChoicesAndEnterOrEscapeGoBack)
{
    enum class Press { Return, Escape, Send, Discard, Back };
    const std::pair<Press, CloseChoice> rows[] = {
        {Press::Return, CloseChoice::Back},        {Press::Escape, CloseChoice::Back},
        {Press::Send, CloseChoice::SendAndStore},  {Press::Discard, CloseChoice::CloseWithoutSending},
        {Press::Back, CloseChoice::Back},
    };
    for (const auto& [press, expected] : rows) {
        QStringList captions;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The copy gives the lambda a variable of its own in place of the structured binding,
        // which cannot be captured as such before C++20.
        const auto answer = whenModalShows([&, press = press](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            // Return and Escape also end up with CloseBack here, but they go through the keyboard
            // branch and never use the name.
            const char* name = press == Press::Send ? "CloseSendAndStore"
                               : press == Press::Discard ? "CloseWithoutSending" : "CloseBack";
            if (press == Press::Return || press == Press::Escape)
                QTest::keyClick(box, press == Press::Return ? Qt::Key_Return : Qt::Key_Escape);
            else
                box->findChild<QPushButton*>(QString::fromLatin1(name))->click();
        });
        // Blocks until the action has closed the box, so icon and captions are filled in by the
        // checks that follow.
        EXPECT_EQ(dialogs.closeWithChanges(QStringLiteral("Pozor !!!"), QStringLiteral("1 změna neodeslána do ŘJ.")),
                  expected);
        EXPECT_EQ(icon, QMessageBox::Question);
        // Button order on a box depends on the platform's style, so the captions are compared
        // sorted.
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Odeslat a uložit do EEPROM"), QStringLiteral("Zavřít bez odeslání"),
                                         QStringLiteral("Zpět")}));
    }
}

TEST_F(QtDialogs, InformationHasOnlyOkAndNoIconWhileAnErrorShowsTheErrorIcon)
{
    const std::tuple<bool, QMessageBox::Icon> rows[] = {{false, QMessageBox::NoIcon}, {true, QMessageBox::Critical}};
    for (const auto& [isError, expectedIcon] : rows) {
        // Neither row expects this value, so an icon that was never read fails in both.
        QMessageBox::Icon icon = QMessageBox::Information;
        QString text;
        int buttons = 0;
        const auto answer = whenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            QTest::keyClick(box, Qt::Key_Return);
        });
        if (isError)
            dialogs.error(QStringLiteral("Chyba"), QStringLiteral("Poškozený konfigurační soubor!"));
        else
            dialogs.information(QStringLiteral("Chyba"), QStringLiteral("Poškozený konfigurační soubor!"));
        EXPECT_EQ(icon, expectedIcon);
        EXPECT_EQ(text, QStringLiteral("Poškozený konfigurační soubor!"));
        EXPECT_EQ(buttons, 1);
    }
}

TEST_F(QtDialogs, TheSaveDialogAddsTheDefaultExtensionToATypedName)
{
    // A fresh folder holds no octavia.cfg, so confirmOverwrite has nothing to ask about and the
    // single answer is enough.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileDialogOptions options;
    options.title = QStringLiteral("Uložit konfiguraci do souboru");
    options.directory = folder.path();
    options.filter = QStringLiteral("*.cfg");
    options.defaultSuffix = QStringLiteral("cfg");
    options.confirmOverwrite = true;
    QString title;
    const auto answer = whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // This is the name field inside Qt's own file dialog; a native system dialog has no such
        // child, and the test would stop at the assertion below.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed without an extension: octavia with the default suffix cfg must come back as
        // octavia.cfg in the folder.
        name->setText(QStringLiteral("octavia"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto chosen = dialogs.saveFileName(options);
    // Fatal, because the next check dereferences the optional.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, folder.filePath(QStringLiteral("octavia.cfg")));
    EXPECT_EQ(title, options.title);
}

TEST_F(QtDialogs, ACancelledOpenDialogGivesNoFile)
{
    FileDialogOptions options;
    options.title = QStringLiteral("Vyber soubor s konfigurací");
    // Needs no check of its own: if Escape did not close the dialog, the helper would report it
    // and close it.
    const auto answer = whenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(dialogs.openFileName(options).has_value());
}

// The empty action leaves the box open, so the helper adds its failure and rejects the box, which
// lets information() return. The macro swallows that failure and passes only if there was exactly
// one, non-fatal, containing the given text.
TEST_F(QtDialogs, AnAnswerThatLeavesTheBoxOpenFailsTheTestInsteadOfHangingIt)
{
    // An answer whose assertion failed before its key: the box must not stay open for good.
    EXPECT_NONFATAL_FAILURE(
        {
            const auto answer = whenModalShows([](QWidget*) {});
            dialogs.information(QStringLiteral("Chyba"), QStringLiteral("Poškozený konfigurační soubor!"));
        },
        "the box stayed open");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vorn::ui::testing
