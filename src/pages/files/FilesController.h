#pragma once
// The configuration files on the window: "wprowadź do databazy" (and Ctrl+S) saves the block,
// "czytaj z databazy" loads one, a double click in the list loads the entry after a confirmation.
// The window title follows the current configuration file. Nothing here talks to the unit: a
// loaded block reaches it only when the technician sends it.

#include "model/ConfigDocument.h"
#include "pages/PageContext.h"
#include "pages/files/FilesView.h"
#include "store/ConfigFileStore.h"

#include <QObject>
#include <QString>

namespace vorn::pages {

using store::ConfigFileStore;
using store::FileError;

class FilesController {
public:
    // Connects Button24, Button23, the list's double click and the Uloz menu item (which shows the
    // Servis page first on its own). A loaded block goes into the document, which every page
    // shows.
    FilesController(FilesView& view, const PageContext& page, ConfigFileStore& store);
    FilesController(const FilesController&) = delete;
    FilesController& operator=(const FilesController&) = delete;

    // Start-up: creates the configuration folder when missing, points the file list and both file
    // dialogs at it. Returns whether the folder exists afterwards.
    bool attachFolder();
    // The window title from the current configuration file.
    void showTitle();
    // The configuration file the block was last saved to or loaded from ("Novy.cfg" at first).
    [[nodiscard]] const QString& currentConfigFile() const { return m_currentConfigFile; }
    void setCurrentConfigFile(const QString& name) { m_currentConfigFile = name; }

    // Writes the block into a file chosen in the save dialog.
    void SaveConfigFile();
    // Reads a file chosen in the open dialog into the block.
    void LoadConfigFile();
    // Reads the list's selected entry after the open dialog has confirmed it.
    void LoadConfigFromList();

    void Button24Click() { SaveConfigFile(); }
    void Button23Click() { LoadConfigFile(); }
    void FLBDblClick() { LoadConfigFromList(); }
    void UlozClick() { SaveConfigFile(); }

private:
    // Reads the file and, when it holds a block, copies it over the block. The block is left as it
    // was on any failure.
    [[nodiscard]] FileError readIntoBlock(const QString& path);
    void reportFailure(FileError error, const QString& path);

    // What the last load found wrong with a damaged file (for its message).
    QString m_damageReason;
    FilesView& m_view;
    model::ConfigDocument& m_document;
    ConfigFileStore& m_store;
    PageContext m_page;
    QString m_currentConfigFile = QStringLiteral("Novy.cfg");
    // Owns the connections to the window: they go when the controller goes.
    QObject m_connections;
};

}  // namespace vorn::pages
