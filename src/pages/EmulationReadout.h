#pragma once
// The group "odczyt zachowania lambdy": Button27 starts the unit's lambda emulation at idle,
// Button32 under raised load, and either one stops a read-out that runs. While one runs, every
// poll reply carries the unit's emulation state, shown by name and as two hexadecimal digits.
// A final state (5, 7, 10 or 21) ends the read-out by itself and reads the configuration back,
// so that the editors show what the emulation left in the unit.

#include "model/ToolState.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QPushButton;

namespace vorn::link {
class LinkEngine;
}
namespace vorn::ui {
class TForm2;
}

namespace vorn::pages {

// The state code of a poll reply's emulation byte: bit 7 plays no part.
[[nodiscard]] constexpr int emulationStateCode(std::uint8_t byte) { return byte & 0x7F; }
// The codes with which the unit ends an emulation.
[[nodiscard]] constexpr bool isFinalEmulationCode(int code) { return code == 5 || code == 7 || code == 10 || code == 21; }

class EmulationReadout {
public:
    // Connects Button27 and Button32.
    EmulationReadout(model::ToolState& state, link::LinkEngine& engine, ui::TForm2& form);
    EmulationReadout(const EmulationReadout&) = delete;
    EmulationReadout& operator=(const EmulationReadout&) = delete;

    // One toggle for both buttons: start with this button's command, or stop whatever runs.
    void Button27Click();
    void Button32Click();

    // A poll reply's emulation byte while a read-out runs (LinkEvents::emulationCode). Shows the
    // state; on a final state ends the read-out and asks for the configuration. Returns whether
    // the poll timer is to run on: false for 5 and 21, which leave the restart to the second-stage
    // timer; true for every other code.
    bool ShowEmulationCode(std::uint8_t byte);

private:
    void toggle(QPushButton* clicked, std::uint8_t command, const QString& raisedCaptionOnStop);
    void setActive(bool active);

    model::ToolState& m_state;
    link::LinkEngine& m_engine;
    ui::TForm2& m_form;
    QPushButton* m_idle;    // Button27
    QPushButton* m_raised;  // Button32
    // Owns the connections to the window: they go when the read-out goes.
    QObject m_connections;
};

}  // namespace vorn::pages
