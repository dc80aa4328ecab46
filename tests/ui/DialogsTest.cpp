// The Qt side of the dialog seam: the boxes it shows and what it answers. Each test lets a timer
// press the keys the technician would, since the boxes are modal.

#include "ui/QtUserDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vorn::ui::testing {
namespace {

// Runs action on the next modal dialog once it shows.
void whenModalShows(std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        }
    });
    poll->start(10);
}

class QtDialogs : public ::testing::Test {
protected:
    QWidget owner;
    QtUserDialogs dialogs{&owner};
};

TEST_F(QtDialogs, AQuestionDefaultsToNoAndHasTheQuestionIcon)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        caption = box->windowTitle();
        EXPECT_EQ(box->parentWidget(), &owner);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(dialogs.question(QStringLiteral("Pozor !!!"), QStringLiteral("Opravdu provést tovární RESET ?")));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(caption, QStringLiteral("Pozor !!!"));
}

TEST_F(QtDialogs, AQuestionAnsweredYesReturnsTrue)
{
    whenModalShows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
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
        whenModalShows([&, press = press](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            const char* name = press == Press::Send ? "CloseSendAndStore"
                               : press == Press::Discard ? "CloseWithoutSending" : "CloseBack";
            if (press == Press::Return || press == Press::Escape)
                QTest::keyClick(box, press == Press::Return ? Qt::Key_Return : Qt::Key_Escape);
            else
                box->findChild<QPushButton*>(QString::fromLatin1(name))->click();
        });
        EXPECT_EQ(dialogs.closeWithChanges(QStringLiteral("Pozor !!!"), QStringLiteral("1 změna neodeslána do ŘJ.")),
                  expected);
        EXPECT_EQ(icon, QMessageBox::Question);
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Odeslat a uložit do EEPROM"), QStringLiteral("Zavřít bez odeslání"),
                                         QStringLiteral("Zpět")}));
    }
}

TEST_F(QtDialogs, InformationHasOnlyOkAndNoIconWhileAnErrorShowsTheErrorIcon)
{
    const std::tuple<bool, QMessageBox::Icon> rows[] = {{false, QMessageBox::NoIcon}, {true, QMessageBox::Critical}};
    for (const auto& [isError, expectedIcon] : rows) {
        QMessageBox::Icon icon = QMessageBox::Information;
        QString text;
        int buttons = 0;
        whenModalShows([&](QWidget* modal) {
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
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileDialogOptions options;
    options.title = QStringLiteral("Uložit konfiguraci do souboru");
    options.directory = folder.path();
    options.filter = QStringLiteral("*.cfg");
    options.defaultSuffix = QStringLiteral("cfg");
    options.confirmOverwrite = true;
    QString title;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("octavia"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto chosen = dialogs.saveFileName(options);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, folder.filePath(QStringLiteral("octavia.cfg")));
    EXPECT_EQ(title, options.title);
}

TEST_F(QtDialogs, ACancelledOpenDialogGivesNoFile)
{
    FileDialogOptions options;
    options.title = QStringLiteral("Vyber soubor s konfigurací");
    whenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(dialogs.openFileName(options).has_value());
}

}  // namespace
}  // namespace vorn::ui::testing
