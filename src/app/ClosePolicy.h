#pragma once
// Whether the window may close. Changes the unit does not hold (edited and not sent, or sent and
// not stored in EEPROM) are said once, with the choice to send and store first, to close without
// sending, or to stay. "Odeslat a uložit do EEPROM" sends the block and stores it as the register
// page's buttons do; the window then closes by itself once the unit holds the block, or stays and
// says why when the line goes or the frames have not left in time.

#include "link/Timer.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vorn::link {
class LinkEngine;
}
namespace vorn::model {
class ConfigDocument;
}
namespace vorn::pages {
class RegistersController;
}
namespace vorn::ui {
class MainWindow;
}

namespace vorn::app {

class ClosePolicy : public QObject {
    Q_OBJECT
public:
    // How long the send and the store may take to leave the line before the window gives up
    // closing (the block and the store need some 100 ms at 9600 baud, behind a poll reply).
    static constexpr int kCloseAfterStoreMs = 3000;

    ClosePolicy(model::ConfigDocument& document, link::LinkEngine& engine, pages::RegistersController& registers,
                ui::MainWindow& form, link::TimerFactory& timers);
    ~ClosePolicy() override;

    // The window is about to close: whether it may now (it may have asked the technician).
    [[nodiscard]] bool mayClose();
    // The line to the unit went: a send and store on its way before closing is given up.
    void lineLost();
    // The tool has closed (a stop from outside may come while a box is open): nothing more is said.
    void toolClosed() { m_toolClosed = true; }

private:
    void sendAndStore();
    // The send and the store have left the line and the unit holds the tool's block: close.
    void closeIfStored();
    // The line went, or the frames did not leave in time: the window stays and says why.
    void abandon(const QString& why);

    model::ConfigDocument& m_document;
    link::LinkEngine& m_engine;
    pages::RegistersController& m_registers;
    ui::MainWindow& m_form;
    std::unique_ptr<link::Timer> m_giveUp;
    bool m_asking = false;
    // "Odeslat a uložit do EEPROM" was chosen: the window closes when the store has gone out.
    bool m_closingAfterStore = false;
    bool m_toolClosed = false;
};

}  // namespace vorn::app
