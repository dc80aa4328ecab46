#pragma once
// The configuration files on the window: "wprowadź do databazy" (and Ctrl+S) saves the block,
// "czytaj z databazy" loads one, a double click in the list loads the entry after a confirmation.
// The window title follows the current configuration file. Nothing here talks to the unit: a
// loaded block reaches it only when the technician sends it.

#include "model/ToolState.h"
#include "store/ConfigFileStore.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vorn::ui {
class TForm2;
}

namespace vorn::store {

class ConfigFilesController {
public:
    // Calls into the other controllers, filled by the application.
    struct Hooks {
        std::function<void()> showConfigBlock;  // the editors, labels and radio buttons from the block
        std::function<void()> showLoadRegime;   // the load regime worked out again
    };

    // Connects Button24, Button23, the list's double click and the Uloz menu item (which shows the
    // Servis page first on its own).
    ConfigFilesController(model::ToolState& state, ConfigFileStore& store, ui::TForm2& form, Hooks hooks);
    ConfigFilesController(const ConfigFilesController&) = delete;
    ConfigFilesController& operator=(const ConfigFilesController&) = delete;

    // Start-up: creates the configuration folder when missing, points the file list and both file
    // dialogs at it. Returns whether the folder exists afterwards.
    bool attachFolder();
    // The window title from the current configuration file.
    void showTitle();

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

    model::ToolState& m_state;
    ConfigFileStore& m_store;
    ui::TForm2& m_form;
    Hooks m_hooks;
    // Owns the connections to the window: they go when the controller goes.
    QObject m_connections;
};

}  // namespace vorn::store
