#include "ui/QtUserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace vorn::ui {

namespace {

void showMessage(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

std::optional<QString> runFileDialog(QWidget* owner, const FileDialogOptions& options,
                                     QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner, options.title, options.directory, options.filter);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    } else {
        dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!options.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(options.defaultSuffix);
    if (!options.proposedName.isEmpty()) {
        // A proposed name with a folder opens in that folder.
        const QFileInfo proposed(options.proposedName);
        if (proposed.path() != QStringLiteral("."))
            dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void QtUserDialogs::information(const QString& caption, const QString& text)
{
    showMessage(m_owner, QMessageBox::NoIcon, caption, text);
}

void QtUserDialogs::error(const QString& caption, const QString& text)
{
    showMessage(m_owner, QMessageBox::Critical, caption, text);
}

bool QtUserDialogs::question(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

CloseChoice QtUserDialogs::closeWithChanges(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, m_owner);
    QPushButton* send = box.addButton(QStringLiteral("Odeslat a uložit do EEPROM"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Zavřít bez odeslání"), QMessageBox::DestructiveRole);
    QPushButton* back = box.addButton(QStringLiteral("Zpět"), QMessageBox::RejectRole);
    send->setObjectName(QStringLiteral("CloseSendAndStore"));
    discard->setObjectName(QStringLiteral("CloseWithoutSending"));
    back->setObjectName(QStringLiteral("CloseBack"));
    // An Enter pressed by habit neither writes to the unit nor throws the changes away.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    if (box.clickedButton() == send)
        return CloseChoice::SendAndStore;
    if (box.clickedButton() == discard)
        return CloseChoice::CloseWithoutSending;
    return CloseChoice::Back;
}

std::optional<QString> QtUserDialogs::openFileName(const FileDialogOptions& options)
{
    return runFileDialog(m_owner, options, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUserDialogs::saveFileName(const FileDialogOptions& options)
{
    return runFileDialog(m_owner, options, QFileDialog::AcceptSave);
}

void QtUserDialogs::beep()
{
    QApplication::beep();
}

}  // namespace vorn::ui
