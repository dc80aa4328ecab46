#pragma once
// The page "Nastawienia": puts the configuration document on the editors and status labels and
// keeps it equal to what the technician edits, shows the live values with their small bars and the
// current load regime, and moves the configuration between the tool and the unit (read, send,
// single-register writes, RAM to EEPROM, EEPROM to RAM, factory reset), with the "dane naczytane"
// notice after a read.

#include "link/LinkEngine.h"
#include "link/Timer.h"
#include "model/ConfigDocument.h"
#include "model/LoadRegime.h"
#include "pages/LiveFrames.h"
#include "pages/PageContext.h"
#include "pages/TimedNotice.h"
#include "pages/registers/RegistersView.h"

#include <QHash>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace vorn::ui {
class MainWindow;
}

namespace vorn::pages {

class RegistersController : public QObject {
    Q_OBJECT
public:
    // Connects the editors, their "zapisz" buttons and the command buttons of the view (Button3,
    // the end, is the window's to wire) and follows the document. Live readings show with the
    // frames when given, else with every reading.
    RegistersController(RegistersView& view, const PageContext& page);
    ~RegistersController() override;

    // Fills the editors and status labels from the document's block, and the markers and regime
    // that depend on it. Showing a block never changes it.
    void ShowConfigBlock();

    // Button2: asks the unit for its configuration; the reply comes to the document.
    void ReadConfiguration();
    // Button1: the command 0xEE, then 50 ms after the line is quiet the block as it stands.
    void SendConfiguration();
    // One register frame 50 ms after the line is quiet for register 1..32.
    void QueueRegisterWrite(int registerNumber, std::uint8_t value);
    // Button4: STAVJ bit 6 set and bit 7 cleared in the block, then register 1 and the store
    // command back to back.
    void StoreToEeprom();
    // Button5: the factory reset after the technician confirms it. Nothing is read back.
    void FactoryReset();
    // Button6: the unit reloads its RAM from EEPROM. Nothing is read back.
    void LoadFromEeprom();

    // Marks the regime the last TPS reading falls into (the regime groups' colours); touches no
    // control when the regime is the one shown.
    void ShowLoadRegime();

    // NacteniKon: hides the notice.
    void NacteniKonTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Editor = RegistersView::Editor;

    void wireEditors();
    void wireCommands();
    void onChanged(model::RegisterSet registers);

    // The change handlers, one per kind of editor (VolDorMaxChange, VolRychMinChange, TPSVolChange,
    // HraNapLambdaChange ... are rows of the editor table).
    void numericChanged(const Editor& editor);
    void tpsChanged(const Editor& editor);
    void positionChanged(const Editor& editor);
    void speedChanged(const Editor& editor);
    // A "zapisz" button: the editor's value, in its register's encoding, as a single-register write.
    void zapiszClicked(const Editor& editor);

    // Puts a register's value on its editor.
    void showEditor(const Editor& editor);
    // Whether the editor shows its register's value in the document already.
    [[nodiscard]] bool showsValue(const Editor& editor) const;
    [[nodiscard]] bool editorStandsFor(const Editor& editor, std::uint8_t value) const;
    void showStatusLabel(int registerNumber);
    // Tints the editors whose register the unit holds otherwise, or is not known to hold.
    void markEditors();
    void showLiveValues();
    void placeThresholdMarkers();
    void showNotice();

    RegistersView& m_view;
    model::ConfigDocument& m_document;
    link::LinkEngine& m_engine;
    PageContext m_page;
    QHash<QObject*, QWidget*> m_enterTargets;
    // NacteniKon: the notice "dane naczytane" for two seconds.
    TimedNotice m_nacteniKon;
    std::optional<model::Regime> m_shownRegime;

    // IgnoreChange: while set, the sixteen position and speed editors' handlers do nothing, so that
    // filling them neither applies Max >= Min nor writes anything back.
    bool m_ignoreChange = false;
};

}  // namespace vorn::pages
