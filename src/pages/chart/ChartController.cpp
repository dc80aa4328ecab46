#include "pages/chart/ChartController.h"

#include "model/LiveReadings.h"
#include "store/ConfigFileStore.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace vorn::pages {

namespace {

const QString kNothing = QStringLiteral("–");
const QString kLiveSource = QStringLiteral("Živá data");
const QString kLiveSourceNoThreshold =
    QStringLiteral("Živá data – práh lambdy zatím není znám, načtěte konfiguraci z ŘJ");

}  // namespace

QString switchingText(const model::LoopFigures& f)
{
    return QStringLiteral("Přepínání: %1 /s").arg(f.switchesPerSecond, 0, 'f', 2);
}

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
    connect(&m_document, &model::ConfigDocument::changed, this, [this](model::RegisterSet registers) {
        if (registers.intersects(model::kThresholdRegisters) && !m_replay)
            scheduleFrame();
    });
    connect(&m_view, &ChartView::shown, this, &ChartController::refresh);
    connect(m_h.span, &QComboBox::currentIndexChanged, this, &ChartController::setSpan);
    connect(m_h.freeze, &QPushButton::toggled, this, &ChartController::setFrozen);
    connect(m_h.open, &QPushButton::clicked, this, &ChartController::openRecordingClick);
    connect(m_h.live, &QPushButton::clicked, this, &ChartController::showLive);
    connect(m_h.scroll, &QScrollBar::valueChanged, this, [this] { refresh(); });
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
    m_frame->setInterval(frameInterval());
    m_frame->start();
}

int ChartController::frameInterval() const
{
    const std::int64_t perPixel = m_spanMs / std::max(1, m_h.chart->width());
    return static_cast<int>(std::clamp<std::int64_t>(perPixel, kFrameMs, kSlowestFrameMs));
}

void ChartController::refresh()
{
    m_frame->stop();
    ui::TraceChartData d;
    if (m_replay) {
        const auto& s = m_replay->samples;
        const std::int64_t start = s.empty() ? 0 : s.front().timeMs;
        d.samples = s;
        d.fromMs = start + m_h.scroll->value() * kScrollStepMs;
        d.toMs = d.fromMs + m_spanMs;
        d.originMs = 0;  // times of a recording count from its start
        d.lambdaThreshold = m_replay->thresholds.lambda;
        d.tps1 = m_replay->thresholds.tps1;
        d.tps2 = m_replay->thresholds.tps2;
        d.tps3 = m_replay->thresholds.tps3;
    } else {
        // Straight from the document's readings: a frame copies none of them.
        d = ui::liveChartData(m_document, m_frozen ? m_frozenAtMs : m_clock.nowMs(), m_spanMs);
    }
    m_shownFrom = d.fromMs;
    m_shownTo = d.toMs;
    m_figures = model::loopFigures(model::timeWindow(d.samples, d.fromMs, d.toMs), d.lambdaThreshold);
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
    if (!m_replay) {
        const QString source = d.thresholdsKnown ? kLiveSource : kLiveSourceNoThreshold;
        if (m_h.source->text() != source) {
            m_h.source->setText(source);
            m_h.source->setToolTip(source);  // the label may cut it
        }
    }
    m_h.chart->setData(d);
}

void ChartController::setSpan(int index)
{
    if (index < 0 || index >= static_cast<int>(kSpansMs.size()))
        return;
    m_spanMs = kSpansMs[static_cast<std::size_t>(index)];
    updateScroll();
    refresh();
}

void ChartController::setFrozen(bool frozen)
{
    m_frozen = frozen;
    m_frozenAtMs = m_clock.nowMs();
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
    m_h.scroll->setRange(0, static_cast<int>((room + kScrollStepMs - 1) / kScrollStepMs));
    m_h.scroll->setPageStep(static_cast<int>(m_spanMs / kScrollStepMs));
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

bool ChartController::openRecording(const QString& path)
{
    store::RecordingReadResult read = store::readRecording(path);
    if (!read.recording) {
        m_page.dialogs().error(store::errorCaption(), read.error);
        return false;
    }
    m_replay = std::move(read.recording);
    m_replayName = QFileInfo(path).fileName();
    m_h.source->setText(QStringLiteral("Záznam: %1").arg(m_replayName));
    m_h.source->setToolTip(m_h.source->text());  // the label may cut a long file name
    m_h.freeze->setEnabled(false);
    m_h.live->setEnabled(true);
    m_h.scroll->setEnabled(true);
    {
        const QSignalBlocker block(m_h.scroll);
        updateScroll();
        m_h.scroll->setValue(0);
    }
    refresh();
    return true;
}

void ChartController::showLive()
{
    m_replay.reset();
    m_h.live->setEnabled(false);
    m_h.scroll->setEnabled(false);
    m_h.freeze->setEnabled(true);
    refresh();
}

}  // namespace vorn::pages
