#include "store/ConfigFilesController.h"

#include "ui/TForm2.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

namespace vorn::store {

ConfigFilesController::ConfigFilesController(model::ToolState& state, ConfigFileStore& store, ui::TForm2& form,
                                             Hooks hooks)
    : m_state(state), m_store(store), m_form(form), m_hooks(std::move(hooks))
{
    QObject::connect(m_form.button("Button24"), &QPushButton::clicked, &m_connections, [this] { Button24Click(); });
    QObject::connect(m_form.button("Button23"), &QPushButton::clicked, &m_connections, [this] { Button23Click(); });
    QObject::connect(m_form.FLB(), &ui::FileListBox::listDoubleClicked, &m_connections, [this] { FLBDblClick(); });
    // The window's own connection, made first, has already shown the Servis page when this runs.
    QObject::connect(m_form.Uloz(), &QAction::triggered, &m_connections, [this] { UlozClick(); });
}

bool ConfigFilesController::attachFolder()
{
    const bool exists = m_store.createFolder();
    m_form.FLB()->setDirectory(m_store.folder());
    m_form.SD1().directory = m_store.folder();
    m_form.OD1().directory = m_store.folder();
    return exists;
}

void ConfigFilesController::showTitle() { m_form.setWindowTitle(model::windowTitle(m_state.currentConfigFile)); }

void ConfigFilesController::SaveConfigFile()
{
    ui::FileDialogOptions& dialog = m_form.SD1();
    dialog.defaultSuffix = QStringLiteral("cfg");
    dialog.proposedName = m_state.currentConfigFile;
    const std::optional<QString> chosen = m_form.dialogs().saveFileName(dialog);
    if (!chosen)
        return;

    // The title names the file only once the file really holds the block: after a failed save the
    // technician must not read it as saved. The old file, if any, is untouched then.
    if (const FileError error = m_store.save(*chosen, m_state.block.bytes()); error != FileError::None) {
        reportFailure(error, *chosen);
        return;
    }
    m_state.currentConfigFile = *chosen;
    showTitle();
    m_form.FLB()->refresh();  // a new file shows in the list at once
}

void ConfigFilesController::LoadConfigFile()
{
    ui::FileDialogOptions& dialog = m_form.OD1();
    const std::optional<QString> chosen = m_form.dialogs().openFileName(dialog);
    if (!chosen)
        return;
    dialog.proposedName = *chosen;  // the dialog offers the last chosen file next time

    const FileError error = readIntoBlock(*chosen);
    // A damaged file is named in the title although it was refused, so that the technician sees
    // which file it was. A name that could not be opened at all is no configuration file: the title
    // and the name the save dialog proposes stay as they were.
    if (error != FileError::CannotOpen) {
        m_state.currentConfigFile = *chosen;
        showTitle();
    }
    if (error != FileError::None) {
        reportFailure(error, *chosen);
        return;
    }
    if (m_hooks.showConfigBlock)
        m_hooks.showConfigBlock();
    if (m_hooks.showLoadRegime)
        m_hooks.showLoadRegime();
}

void ConfigFilesController::LoadConfigFromList()
{
    const QString entry = m_form.FLB()->fileName();
    if (entry.isEmpty()) {
        // A double click beside the entries, with none selected: there is nothing to confirm.
        reportFailure(FileError::CannotOpen, entry);
        return;
    }
    ui::FileDialogOptions& dialog = m_form.OD1();
    dialog.proposedName = entry;
    const QString before = m_state.currentConfigFile;
    // Taken before the confirmation: a cancelled confirmation still leaves the entry as the name the
    // next save proposes, while the title keeps the previous one.
    m_state.currentConfigFile = entry;
    if (!m_form.dialogs().openFileName(dialog))
        return;

    // The dialog only confirms: whatever was picked in it, the entry is what is read.
    const FileError error = readIntoBlock(entry);
    if (error == FileError::CannotOpen)
        m_state.currentConfigFile = before;  // the entry has gone or cannot be read: nothing changes
    else
        showTitle();
    if (error != FileError::None) {
        reportFailure(error, entry);
        return;
    }
    // The load regime follows at the next live reading.
    if (m_hooks.showConfigBlock)
        m_hooks.showConfigBlock();
}

FileError ConfigFilesController::readIntoBlock(const QString& path)
{
    const LoadResult loaded = m_store.load(path);
    if (!loaded.ok())
        return loaded.error;
    if (!m_state.block.accept(loaded.bytes))
        return FileError::Damaged;  // cannot happen after a successful load; never half a block
    return FileError::None;
}

void ConfigFilesController::reportFailure(FileError error, const QString& path)
{
    QString text = errorText(error);
    // The damaged-file message is the tool's long-standing text; the others name the file they
    // are about, so that a typed or double-clicked name that went wrong can be recognised.
    if (error != FileError::Damaged && !path.isEmpty())
        text += QLatin1Char('\n') + QDir::toNativeSeparators(path);
    m_form.dialogs().information(errorCaption(), text);
}

}  // namespace vorn::store
