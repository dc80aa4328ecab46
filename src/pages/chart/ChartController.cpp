/*
 * Draws either the document's live readings or a recording read from a file, with the figures,
 * cursors and markers that belong to the shown span. User actions change the members or the scroll
 * bar and then call refresh(), which rebuilds the chart's data from them; live readings, markers
 * and threshold changes ask for a frame through a single-shot timer, so a burst of them costs one
 * drawing. Whether m_replay is set decides the source throughout, and an overlay is opened only
 * beside a recording. Exports use the data last handed to the chart.
 */
#include "pages/chart/ChartController.h"

#include "model/LiveReadings.h"
#include "store/ConfigFileStore.h"
#include "ui/MainWindow.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>

#include <algorithm>

namespace vorn::pages {

namespace {

const QString kNothing = QStringLiteral("–");
const QString kLiveSource = QStringLiteral("Živá data");
const QString kLiveSourceNoThreshold =
    QStringLiteral("Živá data – práh lambdy zatím není znám, načtěte konfiguraci z ŘJ");
const QString kCursorHint =
    QStringLiteral("Kurzor: po „Zastavit“ nebo v záznamu najeďte myší na graf, kliknutím jej upevníte");
// A reading holds under the cursor this long at most: a longer gap is a quiet line.
constexpr std::int64_t kCursorGapMs = 2000;

// Takes a share from 0 to 1 and rounds to whole per cent: 0.256 gives "26 %".
QString percent(double share) { return QStringLiteral("%1 %").arg(share * 100.0, 0, 'f', 0); }

// A file of the tool's own, written whole or not at all (a full disk's short write is caught).
QString writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so every
    // early return below leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("Soubor nelze vytvořit:\n%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
    if (f.write(bytes) != bytes.size()) {
        // The reason is taken before cancelWriting(), so that the message tells of the write that
        // failed.
        const QString why = f.errorString();
        f.cancelWriting();
        return QStringLiteral("Soubor nelze zapsat:\n%1\n%2").arg(QDir::toNativeSeparators(path), why);
    }
    // Data still buffered is written out here, so a full disk may show up only at this point.
    if (!f.commit())
        return QStringLiteral("Soubor nelze zapsat:\n%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
    // An empty text means success; the callers test it with isEmpty().
    return {};
}

}  // namespace

QString switchingText(const model::LoopFigures& f)
{
    return QStringLiteral("Přepínání: %1 /s").arg(f.switchesPerSecond, 0, 'f', 2);
}

// The share is optional and shows as a dash when there is none, which is different from a true 0
// %.
QString richShareText(const model::LoopFigures& f)
{
    return QStringLiteral("Bohatá směs: %1")
        .arg(f.richShare ? QStringLiteral("%1 %").arg(*f.richShare * 100.0, 0, 'f', 0) : kNothing);
}

QString lambdaRangeText(const model::LoopFigures& f)
{
    if (!f.lambdaMin || !f.lambdaMax)
        return QStringLiteral("Lambda min/max: %1").arg(kNothing);
    return QStringLiteral("Lambda min/max: %1 / %2 V").arg(model::voltsNumber(*f.lambdaMin), model::voltsNumber(*f.lambdaMax));
}

// The first three texts go in with one call, then the position and the regime fill %4 and %5 in
// turn, so the order of the calls must follow the numbers.
QString cursorText(const QString& when, const std::optional<model::Reading>& r)
{
    if (!r)
        return QStringLiteral("%1   bez údajů").arg(when);
    return QStringLiteral("%1   lambda %2 V   TPS %3 V   poloha %4   %5")
        .arg(when, model::voltsNumber(r->lambda), model::voltsNumber(r->tps))
        .arg(r->position)
        .arg(r->regime == model::Regime::None ? kNothing : store::regimeText(r->regime));
}

// Switching and the rich share depend on the lambda threshold and show a dash until it is known.
// The lambda range is measured without it and stays visible. A span of 1500 ms reads "1.50 s".
QString cursorSpanText(const model::CursorSpan& span, bool thresholdKnown)
{
    const model::LoopFigures& f = span.loop;
    const QString range = f.lambdaMin && f.lambdaMax
                              ? QStringLiteral("%1–%2 V").arg(model::voltsNumber(*f.lambdaMin), model::voltsNumber(*f.lambdaMax))
                              : kNothing;
    const QString rich = thresholdKnown && f.richShare ? percent(*f.richShare) : kNothing;
    const QString switching =
        thresholdKnown ? QStringLiteral("%1 /s").arg(f.switchesPerSecond, 0, 'f', 2) : kNothing;
    return QStringLiteral("Mezi kurzory %1 s:   přepínání %2   bohatá směs %3   lambda %4")
        .arg(static_cast<double>(span.durationMs()) / 1000.0, 0, 'f', 2)
        .arg(switching, rich, range);
}

// A regime without a lowest position did not occur in the span. That case still gives two lines,
// so the label keeps its height. positionMax is read on the strength of positionMin alone, so the
// two must be set together.
QString regimeFiguresText(const model::RegimeFigures& f, bool thresholdKnown)
{
    const QString name = store::regimeText(f.regime);
    if (!f.positionMin)
        return QStringLiteral("%1: –\n–").arg(name);
    const QString switching = thresholdKnown ? QStringLiteral("%1/s").arg(f.switchesPerSecond, 0, 'f', 2) : kNothing;
    const QString rich = thresholdKnown && f.richShare ? percent(*f.richShare) : kNothing;
    return QStringLiteral("%1: %2\n%3 · %4 · %5–%6")
        .arg(name, percent(f.timeShare), switching, rich)
        .arg(*f.positionMin)
        .arg(*f.positionMax);
}

// Cuts off parts of a second and treats a negative length as zero. 125 999 ms gives "2:05"; 3 725
// 000 ms is 3725 s and gives "1:02:05", with hours appearing only from 3600 s on.
QString lengthText(std::int64_t ms)
{
    const std::int64_t s = std::max<std::int64_t>(0, ms) / 1000;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Connects the controls and the document first and draws once at the end, so the labels and the
// chart hold a defined state before the first reading comes.
ChartController::ChartController(ChartView& view, const PageContext& page, QString recordingsFolder)
    : m_view(view),
      m_h(view.handles()),
      m_document(page.document),
      m_page(page),
      m_clock(page.clock),
      m_folder(std::move(recordingsFolder)),
      m_frame(page.timers.createTimer(kFrameMs, link::TimerKind::SingleShot, link::TimerPrecision::Coarse))
{
    // A frame asked for just before the page was left is not drawn: showing the page draws it.
    m_frame->onFired = [this] {
        if (m_view.isVisible())
            refresh();
    };
    connect(&m_document, &model::ConfigDocument::liveChanged, this, &ChartController::onLive);
    // Only the live view follows the document's thresholds; a recording is judged by those stored
    // with it.
    connect(&m_document, &model::ConfigDocument::changed, this, [this](model::RegisterSet registers) {
        if (registers.intersects(model::kThresholdRegisters) && !m_replay)
            scheduleFrame();
    });
    connect(&m_view, &ChartView::shown, this, &ChartController::refresh);
    connect(m_h.span, &QComboBox::currentIndexChanged, this, &ChartController::setSpan);
    connect(m_h.freeze, &QPushButton::toggled, this, &ChartController::setFrozen);
    connect(m_h.open, &QPushButton::clicked, this, &ChartController::openRecordingClick);
    connect(m_h.live, &QPushButton::clicked, this, &ChartController::showLive);
    // Each move of the bar redraws. Code that sets the bar and then refreshes itself blocks this
    // signal, to avoid drawing twice.
    connect(m_h.scroll, &QScrollBar::valueChanged, this, [this] { refresh(); });
    connect(m_h.overlay, &QPushButton::clicked, this, &ChartController::overlayClick);
    connect(m_h.align, &QComboBox::currentIndexChanged, this, &ChartController::setAlignment);
    connect(m_h.marker, &QPushButton::clicked, this, &ChartController::markerClick);
    connect(m_h.note, &QLineEdit::returnPressed, this, &ChartController::markerClick);
    connect(&m_view, &ChartView::markerKey, this, &ChartController::markerClick);
    connect(m_h.previous, &QPushButton::clicked, this, [this] { jumpToMarker(false); });
    connect(m_h.next, &QPushButton::clicked, this, [this] { jumpToMarker(true); });
    connect(m_h.exportSpan, &QPushButton::clicked, this, &ChartController::exportClick);
    connect(m_h.chart, &ui::TraceChart::hovered, this, &ChartController::hover);
    connect(m_h.chart, &ui::TraceChart::clicked, this, &ChartController::clickAt);
    // The document's markers are not on screen while a recording is shown, so they need no frame
    // then.
    connect(&m_document, &model::ConfigDocument::markerAdded, this, [this] {
        if (!m_replay)
            scheduleFrame();
    });
    refresh();
}

ChartController::~ChartController() = default;

void ChartController::onLive()
{
    // The document keeps the reading; the page only draws it.
    if (!m_frozen && !m_replay)
        scheduleFrame();
}

void ChartController::scheduleFrame()
{
    // A hidden page is drawn when it shows; a frame already asked for draws this reading too.
    if (!m_view.isVisible() || m_frame->isActive())
        return;
    // Worked out anew for each frame, since the span and the chart's width may have changed since
    // the last one.
    m_frame->setInterval(frameInterval());
    m_frame->start();
}

// Drawing more often than the curve moves by a pixel shows nothing new. A span of 60 s over 600 px
// gives 100 ms per pixel, which is then held between the fastest and the slowest frame time. The
// lower bound of 1 on the width avoids a division by zero before the chart has a size.
int ChartController::frameInterval() const
{
    const std::int64_t perPixel = m_spanMs / std::max(1, m_h.chart->width());
    return static_cast<int>(std::clamp<std::int64_t>(perPixel, kFrameMs, kSlowestFrameMs));
}

// Puts the chart's data together from the current source, then writes the figures and labels, and
// hands the data to the chart last. It may be called at any time, as it depends only on the
// present state and not on what was drawn before.
void ChartController::refresh()
{
    // This drawing already covers whatever a waiting frame would have shown.
    m_frame->stop();
    ui::TraceChartData d;
    if (m_replay) {
        const auto& s = m_replay->samples;
        // Samples need not begin at time 0, so the scroll position is counted from the first one.
        // An empty recording starts at 0.
        const std::int64_t start = s.empty() ? 0 : s.front().timeMs;
        d.samples = s;
        d.fromMs = start + m_h.scroll->value() * kScrollStepMs;
        d.toMs = d.fromMs + m_spanMs;
        d.originMs = 0;  // times of a recording count from its start
        d.lambdaThreshold = m_replay->thresholds.lambda;
        d.tps1 = m_replay->thresholds.tps1;
        d.tps2 = m_replay->thresholds.tps2;
        d.tps3 = m_replay->thresholds.tps3;
        d.originWallClock = m_replay->startedAt;
        d.timeOfDayAxis = m_replay->startedAt.has_value();
        d.markers = m_replay->markers;
        if (m_overlay) {
            d.overlay = m_overlay->samples;
            d.overlayShiftMs = overlayShiftMs();
        }
    } else {
        // Straight from the document's readings: a frame copies none of them.
        const std::int64_t end = m_frozen ? m_frozenAtMs : m_clock.nowMs();
        d = ui::liveChartData(m_document, end, m_spanMs);
        d.markers = m_document.markers();
        // The wall clock is read for now and moved back to the right edge: with the chart frozen 5
        // s ago, end minus now is -5000 ms, so the axis keeps the time of freezing.
        if (const auto wall = wallClockAtNow())
            d.originWallClock = wall->addMSecs(end - m_clock.nowMs());
    }
    d.cursorA = m_cursorA;
    d.cursorB = m_cursorB;
    // Kept for markerClick() and jumpToMarker(), which fall back on the middle of the shown span
    // when no cursor is set.
    m_shownFrom = d.fromMs;
    m_shownTo = d.toMs;
    // The figures describe the visible span only, so they change with the span and the scroll
    // position.
    const auto shown = model::timeWindow(d.samples, d.fromMs, d.toMs);
    m_figures = model::loopFigures(shown, d.lambdaThreshold);
    if (d.thresholdsKnown) {
        m_h.switching->setText(switchingText(m_figures));
        m_h.richShare->setText(richShareText(m_figures));
    } else {
        // Crossings and the rich share are counted against the threshold, which no configuration
        // has given yet: a 0 V threshold would call every reading rich.
        m_h.switching->setText(QStringLiteral("Přepínání: %1").arg(kNothing));
        m_h.richShare->setText(QStringLiteral("Bohatá směs: %1").arg(kNothing));
    }
    m_h.lambdaRange->setText(lambdaRangeText(m_figures));
    // Live and running, the regimes' figures of a whole span move slowly: their four labels are
    // written once a second, not with every frame, so that the page repaints no more than before.
    const bool running = !m_replay && !m_frozen;
    if (!running || m_clock.nowMs() - m_regimesShownAtMs >= kRegimesEveryMs) {
        m_regimesShownAtMs = m_clock.nowMs();
        m_regimes = model::regimeFigures(shown, d.lambdaThreshold);
        for (std::size_t i = 0; i < m_regimes.size(); ++i) {
            const QString text = regimeFiguresText(m_regimes[i], d.thresholdsKnown);
            // Setting the same text again would be work for nothing; most updates leave a slow
            // figure unchanged.
            if (m_h.regimes[i]->text() != text)
                m_h.regimes[i]->setText(text);
        }
    }
    // For a recording the label is written by showSource() instead, when the recording or its
    // overlay changes.
    if (!m_replay) {
        const QString source = d.thresholdsKnown ? kLiveSource : kLiveSourceNoThreshold;
        if (m_h.source->text() != source) {
            m_h.source->setText(source);
            m_h.source->setToolTip(source);  // the label may cut it
        }
    }
    // Markers outside the shown span count too, since the two buttons exist to reach them.
    const bool anyMarker = !markers().empty();
    m_h.previous->setEnabled(anyMarker);
    m_h.next->setEnabled(anyMarker);
    showCursor(d);
    m_h.chart->setData(d);
}

// The date and time are carried as UTC so that adding milliseconds later never meets a
// daylight-saving jump. An invalid date or time gives no value, and the callers then do without
// it.
std::optional<QDateTime> ChartController::wallClockAtNow() const
{
    const model::CivilDate day = m_clock.today();
    const model::CivilTime time = m_clock.timeOfDay();
    const QDateTime wall(QDate(day.year, day.month, day.day), QTime(time.hour, time.minute, time.second), Qt::UTC);
    if (!wall.isValid())
        return std::nullopt;
    return wall;
}

void ChartController::showCursor(const ui::TraceChartData& d)
{
    // The second cursor comes first, as it is the one that follows the mouse; the first is read
    // out only while the second is absent.
    const std::optional<std::int64_t> at = m_cursorB ? m_cursorB : m_cursorA;
    QString cursor = kCursorHint;
    if (at) {
        // Without a known time of day the text falls back to seconds from the origin: 12 300 ms
        // after it reads "12.3 s".
        QString when = ui::timeOfDayText(d, *at, true);
        if (when.isEmpty())
            when = QStringLiteral("%1 s").arg(static_cast<double>(*at - d.originMs) / 1000.0, 0, 'f', 1);
        cursor = cursorText(when, model::readingAt(d.samples, *at, kCursorGapMs));
    }
    if (m_h.cursor->text() != cursor)
        m_h.cursor->setText(cursor);
    // Two cursors give the figures between them, the first alone gives a hint for placing the
    // second, and otherwise the line is emptied.
    QString between;
    if (m_cursorA && m_cursorB)
        between = cursorSpanText(model::cursorSpan(d.samples, *m_cursorA, *m_cursorB, d.lambdaThreshold), d.thresholdsKnown);
    else if (m_cursorA)
        between = QStringLiteral("Druhý kurzor: najeďte myší, kliknutím jej upevníte");
    if (m_h.cursorSpan->text() != between)
        m_h.cursorSpan->setText(between);
}

// The three members form one state that hover() and clickAt() read together, so they are reset
// together.
void ChartController::clearCursors()
{
    m_cursorA.reset();
    m_cursorB.reset();
    m_cursorBFixed = false;
}

// Moves the second cursor until a click has fixed it; an empty time removes it. Before the first
// click it moves alone and serves as a plain read-out.
void ChartController::hover(std::optional<std::int64_t> timeMs)
{
    if (!cursorsAllowed() || m_cursorBFixed)
        return;
    // An unchanged time needs no new drawing, which matters as mouse moves come in quick
    // succession.
    if (m_cursorB == timeMs)
        return;
    m_cursorB = timeMs;
    refresh();
}

// Clicks go round in a cycle. Clicks at 1000, 3000 and 5000 ms set the first cursor to 1000, fix
// the second at 3000, and then start again with the first at 5000 and no second.
void ChartController::clickAt(std::int64_t timeMs)
{
    if (!cursorsAllowed())
        return;
    if (!m_cursorA || m_cursorBFixed) {
        m_cursorA = timeMs;
        m_cursorB.reset();
        m_cursorBFixed = false;
    } else {
        m_cursorB = timeMs;
        m_cursorBFixed = true;
    }
    refresh();
}

// The result only points into the list of the current source, so it must not be kept while a
// marker is added or the source changes.
std::span<const model::TraceMarker> ChartController::markers() const
{
    if (m_replay)
        return m_replay->markers;
    return m_document.markers();
}

// Adds a marker to whichever source is shown. For a recording the file is written first and the
// list in memory only after that succeeded, so the screen never shows a marker that the file
// lacks. On failure the typed note stays in its field for another try.
void ChartController::markerClick()
{
    const QString note = model::markerNote(m_h.note->text());
    if (m_replay) {
        // The second cursor wins over the first; without either the marker goes to the middle of
        // the view, so a view from 10 000 to 30 000 ms puts it at 20 000.
        const std::int64_t at = m_cursorB ? *m_cursorB : (m_cursorA ? *m_cursorA : (m_shownFrom + m_shownTo) / 2);
        const QString failed = store::appendMarker(m_replayPath, at, note);
        if (!failed.isEmpty()) {
            m_page.dialogs().error(store::errorCaption(), failed);
            return;
        }
        auto& list = m_replay->markers;
        // Keeps the list sorted by time and puts a marker after those of the same time. The
        // alignment picks markers by their place in this list.
        const auto place = std::upper_bound(list.begin(), list.end(), at,
                                            [](std::int64_t t, const model::TraceMarker& m) { return t < m.timeMs; });
        list.insert(place, model::TraceMarker{at, note});
        // One more marker may give one more pair to align an overlay by.
        fillAlignment();
    } else {
        // The document's signal asks for a frame as well, but the refresh() below draws at once
        // and stops it.
        m_document.addMarker(m_clock.nowMs(), note);
    }
    m_h.note->clear();
    refresh();
}

void ChartController::jumpToMarker(bool forward)
{
    const auto list = markers();
    // From the cursor; without one from the middle of what is shown, or, live, from the present.
    const bool running = !m_replay && !m_frozen;
    // The added millisecond puts the starting point after a marker set at this very instant.
    const std::int64_t from = m_cursorA ? *m_cursorA : (running ? m_clock.nowMs() + 1 : (m_shownFrom + m_shownTo) / 2);
    const auto found = forward ? model::nextMarker(list, from) : model::previousMarker(list, from);
    // With no marker further in that direction the cursors and the view stay as they are.
    if (!found)
        return;
    const std::int64_t at = list[*found].timeMs;
    clearCursors();
    // The cursor now stands on the marker, so the next jump goes on from there.
    m_cursorA = at;
    if (m_replay) {
        const auto& s = m_replay->samples;
        const std::int64_t start = s.empty() ? 0 : s.front().timeMs;
        // The refresh() at the end draws once, after the bar has moved. The target is the marker's
        // time less half a span, in scroll steps from the first sample; near the beginning it is
        // held at 0, and the bar itself limits it at the end.
        const QSignalBlocker block(m_h.scroll);
        m_h.scroll->setValue(static_cast<int>(std::max<std::int64_t>(0, at - m_spanMs / 2 - start) / kScrollStepMs));
    } else {
        // A running chart would carry the marker out of view, so the jump stops it. The signal is
        // blocked because setFrozen() would clear the cursor just placed.
        if (!m_frozen) {
            m_frozen = true;
            const QSignalBlocker block(m_h.freeze);
            m_h.freeze->setChecked(true);
            m_h.freeze->setText(QStringLiteral("Pokračovat"));
        }
        // Centres the marker but never shows time still to come. With a span of 20 s, a marker 60
        // s old puts the right edge 50 s back, while one 2 s old leaves it at the present.
        m_frozenAtMs = std::min(m_clock.nowMs(), at + m_spanMs / 2);
    }
    refresh();
}

void ChartController::showSource()
{
    if (!m_replay)
        return;
    // The start and the length first: a long file name is what the label cuts (its tip has it all).
    QString text = m_replay->startedAt
                       ? QStringLiteral("Záznam %1, %2 min: %3")
                             .arg(m_replay->startedAt->toString(QStringLiteral("d. M. yyyy HH:mm:ss")),
                                  lengthText(m_replay->lengthMs()), m_replayName)
                       : QStringLiteral("Záznam, %1 min: %2").arg(lengthText(m_replay->lengthMs()), m_replayName);
    if (m_overlay)
        text += QStringLiteral("; přes něj %1 (oranžově)").arg(m_overlayName);
    m_h.source->setText(text);
    m_h.source->setToolTip(text);  // the label may cut a long file name
}

// The same button opens and closes: with an overlay on screen it removes it, otherwise it asks for
// a file.
void ChartController::overlayClick()
{
    if (m_overlay) {
        closeOverlay();
        return;
    }
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Překrýt záznamem");
    options.directory = m_folder;
    options.filter = QStringLiteral("*.csv");
    options.mustExist = true;
    if (const auto chosen = m_page.dialogs().openFileName(options))
        openOverlay(*chosen);
}

// Needs a recording underneath. The file is read into a local first, so a failed read leaves an
// earlier overlay in place.
bool ChartController::openOverlay(const QString& path)
{
    if (!m_replay)
        return false;
    store::RecordingReadResult read = store::readRecording(path);
    if (!read.recording) {
        m_page.dialogs().error(store::errorCaption(), read.error);
        return false;
    }
    m_overlay = std::move(read.recording);
    m_overlayName = QFileInfo(path).fileName();
    m_h.overlay->setText(QStringLiteral("Zrušit překryv"));
    // The choices must be renewed before refresh(), which works out the shift from m_alignment.
    fillAlignment();
    showSource();
    refresh();
    return true;
}

void ChartController::closeOverlay()
{
    m_overlay.reset();
    m_h.overlay->setText(QStringLiteral("Překrýt…"));
    fillAlignment();
    showSource();
    refresh();
}

// Offers one choice for each marker number that both recordings have: with 3 and 2 markers these
// are 1 and 2. Entry 0, which aligns the starts, must already be in the box and is never removed.
// Signals are blocked because each change of the list could otherwise call setAlignment() halfway
// through.
void ChartController::fillAlignment()
{
    const QSignalBlocker block(m_h.align);
    const std::size_t common =
        m_overlay && m_replay ? std::min(m_overlay->markers.size(), m_replay->markers.size()) : 0;
    while (m_h.align->count() > static_cast<int>(common) + 1)
        m_h.align->removeItem(m_h.align->count() - 1);
    for (int n = m_h.align->count(); n <= static_cast<int>(common); ++n)
        m_h.align->addItem(QStringLiteral("značka %1").arg(n));
    // A choice that no longer exists moves down to the highest one left, and to 0 without an
    // overlay.
    m_alignment = std::min(m_alignment, static_cast<int>(common));
    m_h.align->setCurrentIndex(m_alignment);
    m_h.align->setEnabled(m_overlay.has_value());
}

void ChartController::setAlignment(int index)
{
    // An empty box reports -1, which counts as alignment by the start.
    m_alignment = std::max(0, index);
    refresh();
}

// Gives the time to add to the overlay's samples. If the chosen marker stands at 12 000 ms in the
// recording and at 9000 ms in the overlay, the shift is 3000 ms.
std::int64_t ChartController::overlayShiftMs() const
{
    if (!m_replay || !m_overlay)
        return 0;
    const auto n = static_cast<std::size_t>(m_alignment);
    if (n > 0 && n <= m_replay->markers.size() && n <= m_overlay->markers.size())
        return m_replay->markers[n - 1].timeMs - m_overlay->markers[n - 1].timeMs;
    // Without a usable marker pair the first samples are laid on each other; an empty recording
    // counts as starting at 0.
    const auto startOf = [](const store::Recording& r) { return r.samples.empty() ? 0 : r.samples.front().timeMs; };
    return startOf(*m_replay) - startOf(*m_overlay);
}

void ChartController::exportClick()
{
    const ui::TraceChartData& d = m_h.chart->data();
    // The proposed name carries the time of the left edge of the view, worked out from the origin,
    // and the present time when the origin is unknown.
    const QDateTime named = d.originWallClock ? d.originWallClock->addMSecs(d.fromMs - d.originMs)
                                              : wallClockAtNow().value_or(QDateTime());
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Export zobrazeného úseku");
    options.directory = m_folder;
    options.filter = QStringLiteral("Obrázek PNG (*.png);;Tabulka CSV (*.csv)");
    options.proposedName = QStringLiteral("graf_%1.png").arg(named.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    options.defaultSuffix = QStringLiteral("png");
    options.confirmOverwrite = true;
    // The folder may not exist before the first recording, and the dialog is to open in it.
    QDir().mkpath(m_folder);
    const auto chosen = m_page.dialogs().saveFileName(options);
    if (!chosen)
        return;
    // The ending of the chosen name decides, not the filter picked in the dialog; anything other
    // than .csv is written as a picture.
    if (chosen->endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        exportCsv(*chosen);
    else
        exportPng(*chosen);
}

bool ChartController::exportPng(const QString& path)
{
    // Drawn afresh at the chart's size (at least a readable one), so a hidden page exports too.
    const QSize size = m_h.chart->size().expandedTo(QSize(600, 300));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter must be finished before the image is saved, hence the block around it.
        QPainter p(&image);
        ui::paintTraceChart(p, image.rect(), m_h.chart->data());
    }
    // Encoded in memory first, so that the file itself is written through writeWhole(), whole or
    // not at all.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString failed = writeWhole(path, png);
    if (!failed.isEmpty()) {
        m_page.dialogs().error(store::errorCaption(), failed);
        return false;
    }
    return true;
}

bool ChartController::exportCsv(const QString& path)
{
    // The shown span as a recording of its own, counted from the span's start: the tool opens it
    // again, and a spreadsheet reads the columns.
    const ui::TraceChartData& d = m_h.chart->data();
    QByteArray out = QByteArray(store::kRecordingHeader) + '\n';
    // The start line is left out when the time of day is unknown.
    if (d.originWallClock)
        out += store::recordingStartLine(d.originWallClock->addMSecs(d.fromMs - d.originMs)) + '\n';
    out += store::recordingThresholdsLine(0, {d.lambdaThreshold, d.tps1, d.tps2, d.tps3}) + '\n';
    // Times are counted from the left edge: a reading at 12 500 ms in a view from 10 000 ms is
    // written at 2500. The overlay is not exported.
    for (const model::Reading& r : model::timeWindow(d.samples, d.fromMs, d.toMs))
        out += store::recordingPollLine(r.timeMs - d.fromMs, r) + '\n';
    // Markers follow the readings as a block instead of being sorted in among them. Those exactly
    // on either edge of the view are included.
    for (const model::TraceMarker& m : d.markers)
        if (m.timeMs >= d.fromMs && m.timeMs <= d.toMs)
            out += store::recordingMarkerLine(m.timeMs - d.fromMs, m.note) + '\n';
    const QString failed = writeWhole(path, out);
    if (!failed.isEmpty()) {
        m_page.dialogs().error(store::errorCaption(), failed);
        return false;
    }
    return true;
}

void ChartController::setSpan(int index)
{
    // A box without a selection reports -1, which must not reach the array.
    if (index < 0 || index >= static_cast<int>(kSpansMs.size()))
        return;
    // The span must be set before updateScroll(): a shorter scroll range can move the bar, and
    // that redraws at once with whatever span is stored.
    m_spanMs = kSpansMs[static_cast<std::size_t>(index)];
    updateScroll();
    refresh();
}

// Stopping fixes the right edge at the present moment, and going on lets it follow the clock
// again. The cursors are dropped both ways, as they belong to the earlier view.
void ChartController::setFrozen(bool frozen)
{
    m_frozen = frozen;
    clearCursors();
    m_frozenAtMs = m_clock.nowMs();
    // Brings the button in line when the call came from code. setChecked() then calls this method
    // once more through the signal, and the comparison ends it there.
    if (m_h.freeze->isChecked() != frozen)
        m_h.freeze->setChecked(frozen);
    m_h.freeze->setText(frozen ? QStringLiteral("Pokračovat") : QStringLiteral("Zastavit"));
    refresh();
}

void ChartController::updateScroll()
{
    if (!m_replay)
        return;
    const auto& s = m_replay->samples;
    const std::int64_t length = s.empty() ? 0 : s.back().timeMs - s.front().timeMs;
    const std::int64_t room = std::max<std::int64_t>(0, length - m_spanMs);
    // Rounded up so that the last sample can be reached: with a step of 100 ms, say, 5050 ms of
    // room give 51 steps. A recording shorter than the span leaves the range at 0.
    m_h.scroll->setRange(0, static_cast<int>((room + kScrollStepMs - 1) / kScrollStepMs));
    m_h.scroll->setPageStep(static_cast<int>(m_spanMs / kScrollStepMs));
    // A click on an arrow moves a tenth of the view, a click beside the handle a whole one.
    m_h.scroll->setSingleStep(static_cast<int>(m_spanMs / kScrollStepMs / 10));
}

void ChartController::openRecordingClick()
{
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Otevřít záznam");
    options.directory = m_folder;
    options.filter = QStringLiteral("*.csv");
    options.mustExist = true;
    if (const auto chosen = m_page.dialogs().openFileName(options))
        openRecording(*chosen);
}

// Reads the file before touching any state, so a failure leaves the current view as it was. An
// earlier overlay is dropped because its alignment belonged to the previous recording.
bool ChartController::openRecording(const QString& path)
{
    store::RecordingReadResult read = store::readRecording(path);
    if (!read.recording) {
        m_page.dialogs().error(store::errorCaption(), read.error);
        return false;
    }
    m_replay = std::move(read.recording);
    m_replayName = QFileInfo(path).fileName();
    m_replayPath = path;
    m_overlay.reset();
    m_h.overlay->setText(QStringLiteral("Překrýt…"));
    m_h.overlay->setEnabled(true);
    clearCursors();
    fillAlignment();
    showSource();
    // Only the button is disabled; m_frozen keeps its value and takes effect again in showLive().
    m_h.freeze->setEnabled(false);
    m_h.live->setEnabled(true);
    m_h.scroll->setEnabled(true);
    {
        // Setting the range and the position would each redraw; with the signals held back only
        // the refresh() below does.
        const QSignalBlocker block(m_h.scroll);
        updateScroll();
        m_h.scroll->setValue(0);
    }
    refresh();
    return true;
}

// Both recordings are released before fillAlignment(), which then takes the choices back to the
// start alone. A chart stopped before the recording was opened returns stopped at the same moment.
// The source label needs no call here, since refresh() writes it for live data.
void ChartController::showLive()
{
    m_replay.reset();
    m_overlay.reset();
    clearCursors();
    m_h.overlay->setText(QStringLiteral("Překrýt…"));
    m_h.overlay->setEnabled(false);
    fillAlignment();
    m_h.live->setEnabled(false);
    m_h.scroll->setEnabled(false);
    m_h.freeze->setEnabled(true);
    refresh();
}

}  // namespace vorn::pages
