#pragma once
// The group "odczyt zachowania lambdy": Button27 starts the unit's lambda emulation at idle,
// Button32 under raised load, and either one stops a read-out that runs. While one runs, every
// poll reply carries the unit's emulation state, shown by name and as two hexadecimal digits.
// A final state (5, 7, 10 or 21) ends the read-out by itself and reads the configuration back,
// so that the editors show what the emulation left in the unit.

#include "pages/lambda/LambdaView.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class QPushButton;

namespace vorn::link {
class LinkEngine;
}

namespace vorn::pages {

// The state code of a poll reply's emulation byte: bit 7 plays no part.
[[nodiscard]] constexpr int emulationStateCode(std::uint8_t byte) { return byte & 0x7F; }
// The codes with which the unit ends an emulation.
[[nodiscard]] constexpr bool isFinalEmulationCode(int code) { return code == 5 || code == 7 || code == 10 || code == 21; }

class EmulationController {
public:
    static constexpr int kNameCount = 128;

    // Connects Button27 and Button32. Whether a read-out runs is the engine's to say.
    EmulationController(LambdaView& view, link::LinkEngine& engine);
    EmulationController(const EmulationController&) = delete;
    EmulationController& operator=(const EmulationController&) = delete;

    // The names of the emulation states 0..127 (from the settings file).
    void setEmulationNames(const std::array<QString, kNameCount>& names) { m_names = names; }
    [[nodiscard]] const QString& emulationName(int code) const { return m_names.at(static_cast<std::size_t>(code)); }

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

    link::LinkEngine& m_engine;
    const LambdaView::Handles& m_h;
    std::array<QString, kNameCount> m_names{};
    // Owns the connections to the window: they go when the read-out goes.
    QObject m_connections;
};

}  // namespace vorn::pages
