#include "pages/lambda/EmulationController.h"

#include "link/EmulationSession.h"
#include "link/Frames.h"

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

EmulationController::EmulationController(LambdaView& view, link::EmulationSession& session)
    : m_session(session), m_h(view.handles())
{
    m_session.onState = [this](int code) { ShowEmulationCode(code); };
    m_session.onFinished = [this](int) { ShowEmulationEnded(); };
    QObject::connect(m_h.emulationIdle, &QPushButton::clicked, &m_connections, [this] { Button27Click(); });
    QObject::connect(m_h.emulationRaised, &QPushButton::clicked, &m_connections, [this] { Button32Click(); });
}

EmulationController::~EmulationController()
{
    m_session.onState = nullptr;
    m_session.onFinished = nullptr;
}

void EmulationController::Button27Click() { toggle(m_h.emulationIdle, link::cmd::EmulationIdle, kRaisedStartAfterIdleStop); }

void EmulationController::Button32Click() { toggle(m_h.emulationRaised, link::cmd::EmulationLoad, kRaisedStartCaption); }

void EmulationController::toggle(QPushButton* clicked, std::uint8_t command, const QString& raisedCaptionOnStop)
{
    if (!m_session.running()) {
        // The poll stops around the command and starts again with a fresh interval; poll replies
        // count as emulation states from the command on, not from the click.
        m_session.start(command);
        // No line, or the write failed and the line is lost: the unit was not told, so no read-out
        // runs (the engine has already reported why).
        if (!m_session.lineOpen())
            return;
        clicked->setText(kStopCaption);
        return;
    }
    // Stopping sends nothing and leaves the poll and the last state shown as they are.
    m_session.stop();
    m_h.emulationIdle->setText(kIdleStartCaption);
    m_h.emulationRaised->setText(raisedCaptionOnStop);
}

void EmulationController::ShowEmulationCode(int code)
{
    m_h.emulationName->setText(emulationName(code));
    m_h.emulationCode->setText(QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
}

void EmulationController::ShowEmulationEnded()
{
    m_h.emulationIdle->setText(kIdleStartCaption);
    m_h.emulationRaised->setText(kRaisedStartCaption);
}

}  // namespace vorn::pages
