#include "pages/files/FilesController.h"

#include "ui/FileListBox.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

namespace vorn::pages {

using store::LoadResult;
using store::errorCaption;
using store::errorText;

FilesController::FilesController(FilesView& view, const PageContext& page, ConfigFileStore& store)
    : m_view(view), m_document(page.document), m_store(store), m_page(page)
{
    QObject::connect(m_view.saveButton(), &QPushButton::clicked, &m_connections, [this] { Button24Click(); });
    QObject::connect(m_view.loadButton(), &QPushButton::clicked, &m_connections, [this] { Button23Click(); });
    QObject::connect(m_view.fileList(), &ui::FileListBox::listDoubleClicked, &m_connections, [this] { FLBDblClick(); });
    // The window's own connection, made first, has already shown the Servis page when this runs.
    QObject::connect(m_page.window.Uloz(), &QAction::triggered, &m_connections, [this] { UlozClick(); });
}

bool FilesController::attachFolder()
{
    const bool exists = m_store.createFolder();
    m_view.fileList()->setDirectory(m_store.folder());
    m_page.window.SD1().directory = m_store.folder();
    m_page.window.OD1().directory = m_store.folder();
    return exists;
}

void FilesController::showTitle() { m_page.window.setWindowTitle(ui::windowTitle(m_currentConfigFile)); }

void FilesController::SaveConfigFile()
{
    ui::FileDialogOptions& dialog = m_page.window.SD1();
    dialog.defaultSuffix = QStringLiteral("cfg");
    dialog.proposedName = m_currentConfigFile;
    const std::optional<QString> chosen = m_page.dialogs().saveFileName(dialog);
    if (!chosen)
        return;

    // The title names the file only once the file really holds the block: after a failed save the
    // technician must not read it as saved. The old file, if any, is untouched then.
    if (const FileError error = m_store.save(*chosen, m_document.block().bytes()); error != FileError::None) {
        reportFailure(error, *chosen);
        return;
    }
    m_currentConfigFile = *chosen;
    showTitle();
    m_view.fileList()->refresh();  // a new file shows in the list at once
}

void FilesController::LoadConfigFile()
{
    ui::FileDialogOptions& dialog = m_page.window.OD1();
    const std::optional<QString> chosen = m_page.dialogs().openFileName(dialog);
    if (!chosen)
        return;
    dialog.proposedName = *chosen;  // the dialog offers the last chosen file next time

    const FileError error = readIntoBlock(*chosen);
    // A damaged file is named in the title although it was refused, so that the technician sees
    // which file it was. A name that could not be opened at all is no configuration file: the title
    // and the name the save dialog proposes stay as they were.
    if (error != FileError::CannotOpen) {
        m_currentConfigFile = *chosen;
        showTitle();
    }
    if (error != FileError::None) {
        reportFailure(error, *chosen);
        return;
    }
}

void FilesController::LoadConfigFromList()
{
    const QString entry = m_view.fileList()->fileName();
    if (entry.isEmpty()) {
        // A double click beside the entries, with none selected: there is nothing to confirm.
        reportFailure(FileError::CannotOpen, entry);
        return;
    }
    ui::FileDialogOptions& dialog = m_page.window.OD1();
    dialog.proposedName = entry;
    const QString before = m_currentConfigFile;
    // Taken before the confirmation: a cancelled confirmation still leaves the entry as the name the
    // next save proposes, while the title keeps the previous one.
    m_currentConfigFile = entry;
    if (!m_page.dialogs().openFileName(dialog))
        return;

    // The dialog only confirms: whatever was picked in it, the entry is what is read.
    const FileError error = readIntoBlock(entry);
    if (error == FileError::CannotOpen)
        m_currentConfigFile = before;  // the entry has gone or cannot be read: nothing changes
    else
        showTitle();
    if (error != FileError::None) {
        reportFailure(error, entry);
        return;
    }
}

FileError FilesController::readIntoBlock(const QString& path)
{
    const LoadResult loaded = m_store.load(path);
    m_damageReason = loaded.why;
    if (!loaded.ok())
        return loaded.error;
    // Every page shows the new block from the document.
    if (!m_document.takeBlock(loaded.bytes, model::ConfigDocument::Source::File))
        return FileError::Damaged;  // cannot happen after a successful load; never half a block
    return FileError::None;
}

void FilesController::reportFailure(FileError error, const QString& path)
{
    QString text = errorText(error);
    // The damaged-file message is the tool's long-standing text; the others name the file they
    // are about, so that a typed or double-clicked name that went wrong can be recognised.
    if (error != FileError::Damaged && !path.isEmpty())
        text += QLatin1Char('\n') + QDir::toNativeSeparators(path);
    // Under it, what is wrong with a damaged file, so that a technician can tell a cut copy from
    // a file of another kind.
    if (error == FileError::Damaged && !m_damageReason.isEmpty())
        text += QLatin1Char('\n') + m_damageReason;
    m_page.dialogs().information(errorCaption(), text);
}

}  // namespace vorn::pages
