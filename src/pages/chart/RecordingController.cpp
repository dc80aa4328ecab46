/*
 * Links the record button, the document's signals and the link's callbacks to one session
 * recorder. start() opens the file and writes the thresholds in force; from then on live data,
 * markers, threshold changes, sent frames and emulation codes each become a line. Every handler
 * first asks recording(), and every write's result goes through check(), which handles a failure
 * in one place. showState() derives the button and the status bar from the recorder alone, so it
 * has to run after each start, stop or failure.
 */
#include "pages/chart/RecordingController.h"

#include "store/ConfigFileStore.h"
#include "ui/MainWindow.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace vorn::pages {

RecordingController::RecordingController(ChartView& view, const PageContext& page, QString folder)
    : m_view(view), m_document(page.document), m_page(page), m_clock(page.clock), m_recorder(std::move(folder))
{
    connect(m_view.handles().record, &QPushButton::clicked, this, &RecordingController::recordClick);
    connect(&m_document, &model::ConfigDocument::liveChanged, this, &RecordingController::onLive);
    // A marker is written with the time it carries, not the time at which the signal arrives.
    connect(&m_document, &model::ConfigDocument::markerAdded, this, [this](const model::TraceMarker& marker) {
        if (recording())
            check(m_recorder.marker(marker.timeMs, marker.note));
    });
    // Changes to other registers write nothing; one threshold register in the set is enough to
    // write all four values again.
    connect(&m_document, &model::ConfigDocument::changed, this, [this](model::RegisterSet registers) {
        if (registers.intersects(model::kThresholdRegisters))
            writeThresholds();
    });
}

// Does not call stop(): a recording still running ends with m_recorder itself, and the button and
// the status bar are left alone.
RecordingController::~RecordingController() = default;

void RecordingController::recordClick()
{
    if (recording())
        stop();
    else
        start();
}

bool RecordingController::start()
{
    const model::CivilDate d = m_clock.today();
    const model::CivilTime t = m_clock.timeOfDay();
    if (!m_recorder.start(QDate(d.year, d.month, d.day), QTime(t.hour, t.minute, t.second), m_clock.nowMs())) {
        // Before the box, so that the button and the status bar already match the recorder while
        // the box is open.
        showState();
        m_page.dialogs().error(store::errorCaption(), m_recorder.error());
        return false;
    }
    // Thresholds are otherwise written only when one changes, so without this line the file would
    // lack the values it started with.
    writeThresholds();
    showState();
    // Not simply true: if the thresholds could not be written, the recording has already ended
    // again.
    return recording();
}

void RecordingController::stop()
{
    m_recorder.stop();
    showState();
}

void RecordingController::writeThresholds()
{
    if (!recording())
        return;
    // The four values go by position, so their order is part of the call.
    check(m_recorder.thresholds(m_clock.nowMs(), {m_document.reg(model::reg::HraNapLambda),
                                                  m_document.reg(model::reg::TPSVol),
                                                  m_document.reg(model::reg::TPSMaly),
                                                  m_document.reg(model::reg::TPSVelky)}));
}

void RecordingController::onLive()
{
    if (!recording())
        return;
    check(m_recorder.poll(m_document.live()));
}

void RecordingController::onFrameWritten(std::span<const std::uint8_t> frame)
{
    if (recording())
        check(m_recorder.command(m_clock.nowMs(), frame));
}

void RecordingController::onEmulationCode(std::uint8_t code)
{
    if (recording())
        check(m_recorder.emulation(m_clock.nowMs(), code));
}

void RecordingController::check(bool written)
{
    // Called only while recording: a line that failed has ended the recording.
    if (written)
        return;
    showState();
    // Copied now, because the recorder's error may be another one by the time the box opens. With
    // this object as the timer's context, the box is dropped if the controller is destroyed first.
    const QString text = m_recorder.error();
    // Never a modal box inside a link callback: it opens once the current event is handled.
    QTimer::singleShot(0, this, [this, text] { m_page.dialogs().error(store::errorCaption(), text); });
}

void RecordingController::showState()
{
    auto* button = m_view.handles().record;
    if (recording()) {
        button->setText(QStringLiteral("Ukončit nahrávání"));
        m_page.window.linkStatus()->setRecording(
            QStringLiteral("Nahrávání: %1").arg(QFileInfo(m_recorder.filePath()).fileName()));
    } else {
        button->setText(QStringLiteral("Nahrávat"));
        // Not recording has two forms: an empty error clears the status bar, as after an ordinary
        // stop, while a remaining error keeps the notice there until the next showState().
        m_page.window.linkStatus()->setRecording(m_recorder.error().isEmpty()
                                                ? QString()
                                                : QStringLiteral("Nahrávání zastaveno: chyba zápisu"));
    }
}

}  // namespace vorn::pages
