#include "pages/EmulationReadout.h"

#include "link/Frames.h"
#include "link/LinkEngine.h"
#include "ui/TForm2.h"

#include <QLabel>
#include <QPushButton>

namespace vorn::pages {

namespace {
const QString kStopCaption = QStringLiteral("Přeruš emulace");
const QString kIdleStartCaption = QStringLiteral("Spusť emulace volnoběh");
// Both spellings are the tool's own: a stop with Button27 leaves the first, any other end the second.
const QString kRaisedStartAfterIdleStop = QStringLiteral("Spusť emulace zvyšené");
const QString kRaisedStartCaption = QStringLiteral("Spusť emulace zvýšené");
}  // namespace

EmulationReadout::EmulationReadout(model::ToolState& state, link::LinkEngine& engine, ui::TForm2& form)
    : m_state(state), m_engine(engine), m_form(form), m_idle(form.button("Button27")),
      m_raised(form.button("Button32"))
{
    QObject::connect(m_idle, &QPushButton::clicked, &m_connections, [this] { Button27Click(); });
    QObject::connect(m_raised, &QPushButton::clicked, &m_connections, [this] { Button32Click(); });
}

void EmulationReadout::Button27Click() { toggle(m_idle, link::cmd::EmulationIdle, kRaisedStartAfterIdleStop); }

void EmulationReadout::Button32Click() { toggle(m_raised, link::cmd::EmulationLoad, kRaisedStartCaption); }

void EmulationReadout::toggle(QPushButton* clicked, std::uint8_t command, const QString& raisedCaptionOnStop)
{
    if (!m_state.emulationActive) {
        // The poll stops around the command and starts again with a fresh interval; poll replies
        // count as emulation states from the command on, not from the click.
        m_engine.startEmulation(command);
        // No line, or the write failed and the line is lost: the unit was not told, so no read-out
        // runs (the engine has already reported why).
        if (!m_engine.isOpen())
            return;
        setActive(true);
        clicked->setText(kStopCaption);
        return;
    }
    // Stopping sends nothing and leaves the poll and the last state shown as they are.
    setActive(false);
    m_idle->setText(kIdleStartCaption);
    m_raised->setText(raisedCaptionOnStop);
}

bool EmulationReadout::ShowEmulationCode(std::uint8_t byte)
{
    const int code = emulationStateCode(byte);
    m_form.label("EmText")->setText(m_state.emulationNames[static_cast<std::size_t>(code)]);
    m_form.label("EmHex")->setText(QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
    if (!isFinalEmulationCode(code))
        return true;

    m_idle->setText(kIdleStartCaption);
    m_raised->setText(kRaisedStartCaption);
    setActive(false);
    // 0xFF with the configuration awaited; the second-stage timer restarts the poll 50 ms later.
    m_engine.readConfigurationAfterEmulation();
    // After 7 and 10 the poll runs on at once; after 5 and 21 it waits for that timer.
    return code == 7 || code == 10;
}

void EmulationReadout::setActive(bool active)
{
    m_state.emulationActive = active;
    if (!active)
        m_engine.stopEmulation();
}

}  // namespace vorn::pages
