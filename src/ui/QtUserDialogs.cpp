/*
 * Shows modal dialogs through Qt Widgets and turns the way each one is closed into a return value.
 * Plain messages and both file choosers share the two helpers in the unnamed namespace, while the
 * question, the close prompt and the vehicle form build their own dialogs. Each dialog lives on
 * the stack and blocks in exec(), which runs a nested event loop, so timers and signals elsewhere
 * still fire while a method waits. Dismissing a dialog that asks something gives No, Back or an
 * empty optional.
 */
#include "ui/QtUserDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>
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

// Serves both opening and saving. The mode decides which options count: confirmOverwrite is read
// only when saving, mustExist only when opening.
std::optional<QString> runFileDialog(QWidget* owner, const FileDialogOptions& options,
                                     QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner, options.title, options.directory, options.filter);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // The Qt option is a negative, hence the inversion: confirmOverwrite true leaves Qt's own
        // overwrite question on.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    } else {
        dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    // Completes a name typed without an extension: with the suffix "log", "run1" comes back as
    // "run1.log".
    if (!options.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(options.defaultSuffix);
    if (!options.proposedName.isEmpty()) {
        // A proposed name with a folder opens in that folder.
        const QFileInfo proposed(options.proposedName);
        // path() gives "." for a bare name, so "a.txt" keeps options.directory, while "logs/a.txt"
        // replaces it with the absolute path of logs.
        if (proposed.path() != QStringLiteral("."))
            dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Neither file mode set above lets the user pick several files, so the first entry is the
    // whole selection.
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
    // Esc and the window's close button count as No, so true is returned only when Yes itself is
    // chosen.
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
    // For buttons added by hand the result of exec() is no standard button code, so the answer is
    // found by comparing pointers. Whatever is not one of the first two, Esc included, ends as
    // Back.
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

std::optional<VehicleForm> QtUserDialogs::editVehicle(const QString& caption, const VehicleForm& form)
{
    QDialog dialog(m_owner);
    dialog.setWindowTitle(caption);
    auto* layout = new QFormLayout(&dialog);
    const auto line = [&](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, &dialog);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    QLineEdit* registration = line("VehicleFormRegistration", form.registration);
    // Read-only rather than disabled: the text can still be selected and copied, and it comes back
    // unchanged in the result.
    registration->setReadOnly(form.registrationFixed);
    QLineEdit* makeModel = line("VehicleFormMakeModel", form.makeModel);
    QLineEdit* vin = line("VehicleFormVin", form.vin);
    QLineEdit* customer = line("VehicleFormCustomer", form.customer);
    QLineEdit* phone = line("VehicleFormPhone", form.phone);
    auto* notes = new QPlainTextEdit(form.notes, &dialog);
    notes->setObjectName(QStringLiteral("VehicleFormNotes"));
    layout->addRow(QStringLiteral("SPZ"), registration);
    layout->addRow(QStringLiteral("Značka a model"), makeModel);
    layout->addRow(QStringLiteral("VIN"), vin);
    layout->addRow(QStringLiteral("Zákazník"), customer);
    layout->addRow(QStringLiteral("Telefon"), phone);
    layout->addRow(QStringLiteral("Poznámka"), notes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Only the captions change; the buttons keep their roles, on which the accepted and rejected
    // signals below depend.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Uložit"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Zrušit"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still owns the fields. The values go by position and are mostly
    // strings, so a swapped pair would still compile. Text is returned as typed, neither trimmed
    // nor checked.
    return VehicleForm{registration->text(), makeModel->text(), vin->text(), customer->text(),
                       phone->text(), notes->toPlainText(), form.registrationFixed};
}

bool QtUserDialogs::openDocument(const QString& path)
{
    // fromLocalFile() keeps characters such as "#" as part of the file name instead of reading
    // them as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace vorn::ui
