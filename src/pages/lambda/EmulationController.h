#pragma once
// The group "odczyt zachowania lambdy": Button27 starts the unit's lambda emulation at idle,
// Button32 under raised load, and either one stops a read-out that runs. While one runs, every
// poll reply carries the unit's emulation state, shown by name and as two hexadecimal digits.
// The emulation's rule (which states end it, the read-back, the poll after it) is the link's
// EmulationSession; this page shows its states and captions.

#include "pages/lambda/LambdaView.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class QPushButton;

namespace vorn::link {
class EmulationSession;
}

namespace vorn::pages {

class EmulationController {
public:
    static constexpr int kNameCount = 128;

    // Connects Button27 and Button32 and takes the session's states. Whether a read-out runs is the
    // session's to say.
    EmulationController(LambdaView& view, link::EmulationSession& session);
    // The session shows nothing more once the page has gone.
    ~EmulationController();
    EmulationController(const EmulationController&) = delete;
    EmulationController& operator=(const EmulationController&) = delete;

    // The names of the emulation states 0..127 (from the settings file).
    void setEmulationNames(const std::array<QString, kNameCount>& names) { m_names = names; }
    [[nodiscard]] const QString& emulationName(int code) const { return m_names.at(static_cast<std::size_t>(code)); }

    // One toggle for both buttons: start with this button's command, or stop whatever runs.
    void Button27Click();
    void Button32Click();

    // A state of the read-out (0..127): its name and two hexadecimal digits.
    void ShowEmulationCode(int code);
    // The unit ended the read-out: both buttons offer a start again.
    void ShowEmulationEnded();

private:
    void toggle(QPushButton* clicked, std::uint8_t command, const QString& raisedCaptionOnStop);

    link::EmulationSession& m_session;
    const LambdaView::Handles& m_h;
    std::array<QString, kNameCount> m_names{};
    // Owns the connections to the window: they go when the read-out goes.
    QObject m_connections;
};

}  // namespace vorn::pages
