#pragma once
// The settings page's configuration: putting a whole ConfigBlock on the window (ShowConfigBlock),
// the 22 editors that write their registers into the block as they change, and the commands that
// move the configuration between the tool and the unit (read, send, single-register writes, RAM to
// EEPROM, EEPROM to RAM, factory reset), with the "dane naczytane" notice after a read.
//
// The block is the one in ToolState; every editor keeps it equal to what the page shows, so sending
// and saving use the block as it is.

#include "config/EditorTable.h"
#include "link/LinkEngine.h"
#include "link/Timer.h"
#include "model/ConfigBlock.h"
#include "model/ToolState.h"

#include <QHash>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace vorn::ui {
class TForm2;
}

namespace vorn::config {

class ConfigController : public QObject {
    Q_OBJECT
public:
    // Calls into the live monitor and the lambda/TPS page, which show themselves. Any may be left
    // empty.
    struct Hooks {
        std::function<void()> showLoadRegime;          // ShowLoadRegime
        std::function<void()> placeThresholdMarkers;   // PlaceThresholdMarkers
        // The lambda/TPS page shows the lambda choices of the committed LAMST and the block's
        // emulation limits.
        std::function<void()> showLambdaChoices;
    };

    static constexpr int kNoticeMs = 2000;  // how long "dane naczytane" shows

    // Finds its controls in the window and connects them: the 22 editors, the 19 "zapisz" buttons,
    // Button1 (send), Button2 (read), Button4 and Button35 (RAM->EEPROM), Button5 (factory reset)
    // and Button6 (EEPROM -> RAM). Throws std::logic_error when the window lacks one of them.
    ConfigController(model::ToolState& state, link::LinkEngine& engine, ui::TForm2& form,
                     link::TimerFactory& timers, Hooks hooks = {});
    ~ConfigController() override;

    // Fills the editors and status labels from the block and takes the committed status copies
    // from it; the lambda/TPS page then shows its part (showLambdaChoices). Showing a block never
    // changes it.
    void ShowConfigBlock();

    // Button2: asks the unit for its configuration; the reply comes to onConfigurationReply().
    void ReadConfiguration();
    // Button1: the command 0xEE, then 50 ms later the block as it stands.
    void SendConfiguration();
    // One register frame 50 ms from now (after the line is quiet) for register 1..32.
    void QueueRegisterWrite(int registerNumber, std::uint8_t value);
    // Button4 and Button35: STAVJ bit 6 set and bit 7 cleared in the block, then register 1 and the
    // store command back to back.
    void StoreToEeprom();
    // Button5: the factory reset after the technician confirms it. Nothing is read back.
    void FactoryReset();
    // Button6: the unit reloads its RAM from EEPROM. Nothing is read back.
    void LoadFromEeprom();

    // LinkEvents::configuration: a valid configuration reply (from a read, or at the end of an
    // emulation read-out). Replaces the block, sets TpsRising, shows it and the notice.
    void onConfigurationReply(const model::ConfigBytes& bytes);

    // NacteniKon: hides the notice.
    void NacteniKonTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Editor {
        const EditorSpec* desc = nullptr;
        QLineEdit* edit = nullptr;        // numeric edits
        QSpinBox* spin = nullptr;         // spin editors
        QSpinBox* partner = nullptr;      // position editors: the other limit of the pair
        QPushButton* button = nullptr;    // spin editors: "zapisz"
        QWidget* enterTarget = nullptr;
    };

    void wireEditors();
    void wireCommands();

    // The change handlers, one per kind of editor (VolDorMaxChange, VolRychMinChange, TPSVolChange,
    // HraNapLambdaChange ... are rows of the editor table).
    void numericChanged(const Editor& editor);
    void tpsChanged(const Editor& editor);
    void positionChanged(const Editor& editor);
    void speedChanged(const Editor& editor);
    // A "zapisz" button: the editor's value, in its register's encoding, as a single-register write.
    void zapiszClicked(const Editor& editor);

    void setStatusLabel(const char* name, std::uint8_t value);
    void showNotice();

    void placeThresholdMarkers();
    void showLoadRegime();

    model::ToolState& m_state;
    link::LinkEngine& m_engine;
    ui::TForm2& m_form;
    Hooks m_hooks;

    std::vector<EditorSpec> m_table;  // built from the window's register table
    std::vector<Editor> m_editors;
    QHash<QObject*, QWidget*> m_enterTargets;
    QLabel* m_nacteni = nullptr;
    QLabel* m_nacteni1 = nullptr;
    std::unique_ptr<link::Timer> m_nacteniKon;

    // IgnoreChange: while set, the sixteen position and speed editors' handlers do nothing, so that
    // filling them neither applies Max >= Min nor writes anything back.
    bool m_ignoreChange = false;
};

}  // namespace vorn::config
