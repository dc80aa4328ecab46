/*
 * Builds the widgets of the chart page once, in the constructor, and leaves what they show and do
 * to the controller, which reaches them through the pointers collected in m_handles. The rows are
 * stacked from the span and source buttons at the top, through markers, figures and cursor lines,
 * to the chart, the regime figures and the scroll bar. The starting state is that of live data
 * with a 60 s span, so the controls that need a replay begin disabled. After that the page reports
 * two things outward: the marker key and that it was shown.
 */
#include "pages/chart/ChartView.h"

#include "ui/Fonts.h"
#include "ui/MainWindow.h"
#include "ui/WidgetKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorn::pages {

namespace {

// Returns the widget it was given, with its own type, so creating, naming and storing fit in one
// expression. The 12 point font is only a default: callers wanting a smaller one must set it after
// this call, or it is overwritten.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFont(ui::arialFont(12));
    return widget;
}

// The source of what is shown (live data or a recording's file name): takes the room the figures
// leave and is cut with an ellipsis (whole in its tip) rather than run under the next label.
class SourceLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting, so the label's alignment and rich text have no effect here.
    // The cut is worked out on each paint from the current width, while text() keeps the full
    // string; a wider page shows more of it without the text being set again.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    Handles& h = m_handles;
    auto* top = new QHBoxLayout;
    h.span = named(new QComboBox(this), "ChartSpan");
    h.span->addItems({QStringLiteral("10 s"), QStringLiteral("60 s"), QStringLiteral("5 min")});
    // The entries stand in the order of ChartController::kSpansMs (10'000, 60'000, 300'000), and
    // index 1 agrees with the controller's initial m_spanMs of 60'000. A change to the order or to
    // this index has to be made in both places.
    h.span->setCurrentIndex(1);
    h.freeze = named(new QPushButton(QStringLiteral("Zastavit"), this), "ChartFreeze");
    h.freeze->setCheckable(true);
    h.record = named(new QPushButton(QStringLiteral("Nahrávat"), this), "ChartRecord");
    h.open = named(new QPushButton(QStringLiteral("Otevřít záznam…"), this), "ChartOpen");
    h.live = named(new QPushButton(QStringLiteral("Živá data"), this), "ChartLive");
    // Live data is what the page starts with, so there is no replay to come back from yet.
    h.live->setEnabled(false);
    for (QPushButton* button : {h.freeze, h.record, h.open, h.live})
        ui::takeEnter(button);
    auto* spanLabel = named(new QLabel(QStringLiteral("Okno:"), this), "ChartSpanLabel");
    top->addWidget(spanLabel);
    top->addWidget(h.span);
    top->addWidget(h.freeze);
    top->addStretch(1);
    top->addWidget(h.record);
    top->addWidget(h.open);
    top->addWidget(h.live);

    h.overlay = named(new QPushButton(QStringLiteral("Překrýt…"), this), "ChartOverlay");
    h.overlay->setEnabled(false);
    h.overlay->setToolTip(QStringLiteral("Druhý záznam přes přehrávaný, k porovnání před a po změně"));
    // Puts the button just before "Živá data". That one must already be in the row: otherwise
    // indexOf gives -1 and the button lands at the end.
    top->insertWidget(top->indexOf(h.live), h.overlay);

    // Markers, the overlay's alignment and the export.
    auto* tools = new QHBoxLayout;
    h.marker = named(new QPushButton(QStringLiteral("Značka (M)"), this), "ChartMarker");
    h.marker->setToolTip(QStringLiteral("Značka v tuto chvíli (v záznamu u kurzoru), s poznámkou z pole vedle"));
    h.note = new QLineEdit(this);
    h.note->setObjectName(QStringLiteral("ChartNote"));
    h.note->setFont(ui::arialFont(11));
    h.note->setPlaceholderText(QStringLiteral("poznámka ke značce"));
    h.note->setMaxLength(40);
    h.note->setFixedWidth(130);
    h.previous = named(new QPushButton(QStringLiteral("◀"), this), "ChartPrevMarker");
    h.previous->setToolTip(QStringLiteral("Předchozí značka"));
    h.next = named(new QPushButton(QStringLiteral("▶"), this), "ChartNextMarker");
    h.next->setToolTip(QStringLiteral("Další značka"));
    for (QPushButton* b : {h.previous, h.next})
        b->setFixedWidth(28);
    auto* alignLabel = named(new QLabel(QStringLiteral("Zarovnat:"), this), "ChartAlignLabel");
    h.align = named(new QComboBox(this), "ChartAlign");
    // Index 0 means aligning the starts in ChartController::setAlignment, and index n the n-th
    // markers, so this entry has to stay first and marker entries follow it.
    h.align->addItem(QStringLiteral("začátky"));
    h.align->setMinimumContentsLength(8);  // "značka 12" whole
    h.align->setEnabled(false);
    h.exportSpan = named(new QPushButton(QStringLiteral("Export…"), this), "ChartExport");
    h.exportSpan->setToolTip(QStringLiteral("Zobrazený úsek jako obrázek PNG nebo tabulka CSV"));
    // The overlay button is handled here because it did not exist yet when the loop over the top
    // row ran.
    for (QPushButton* button : {h.marker, h.previous, h.next, h.overlay, h.exportSpan})
        ui::takeEnter(button);
    tools->addWidget(h.marker);
    tools->addWidget(h.note);
    tools->addWidget(h.previous);
    tools->addWidget(h.next);
    tools->addStretch(1);
    tools->addWidget(alignLabel);
    tools->addWidget(h.align);
    tools->addWidget(h.exportSpan);

    auto* figures = new QHBoxLayout;
    h.source = named(new SourceLabel(QStringLiteral("Živá data"), this), "ChartSource");
    h.source->setFont(ui::arialFont(11));
    // Ignoring the width hint keeps a long file name from widening the page; the stretch of 1
    // below then gives the label whatever the three figures leave.
    h.source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    figures->addWidget(h.source, 1);
    h.switching = named(new QLabel(this), "ChartSwitching");
    h.richShare = named(new QLabel(this), "ChartRichShare");
    h.lambdaRange = named(new QLabel(this), "ChartLambdaRange");
    figures->addSpacing(8);
    figures->addWidget(h.switching);
    figures->addSpacing(8);
    figures->addWidget(h.richShare);
    figures->addSpacing(8);
    figures->addWidget(h.lambdaRange);

    h.cursor = named(new SourceLabel(this), "ChartCursor");
    h.cursorSpan = named(new SourceLabel(this), "ChartCursorSpan");
    for (QLabel* l : {h.cursor, h.cursorSpan}) {
        l->setFont(ui::arialFont(11));
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The fixed height keeps both lines in place while they are empty, so the chart does not
        // change size when cursor text comes and goes.
        l->setFixedHeight(14);
    }

    h.chart = new ui::TraceChart(this);
    h.chart->setObjectName(QStringLiteral("ChartPlot"));
    h.chart->setFocusPolicy(Qt::ClickFocus);  // a click on the chart, then M: the note field lets go
    h.scroll = new QScrollBar(Qt::Horizontal, this);
    h.scroll->setObjectName(QStringLiteral("ChartScroll"));
    h.scroll->setEnabled(false);

    // The figures of each load regime under the chart, one column each.
    auto* regimes = new QGridLayout;
    regimes->setHorizontalSpacing(8);
    regimes->setVerticalSpacing(0);
    auto* regimesCaption = named(new QLabel(QStringLiteral("Režimy:\npřep. · bohatá · poloha"), this), "ChartRegimesLabel");
    regimesCaption->setFont(ui::arialFont(10));
    regimes->addWidget(regimesCaption, 0, 0);
    for (std::size_t i = 0; i < h.regimes.size(); ++i) {
        // The temporary byte array lives to the end of this statement, and named() copies it into
        // a QString, so no pointer is left dangling. For i = 0 the name is ChartRegime0 and the
        // label goes to column 1, as column 0 holds the caption.
        auto* l = named(new QLabel(this), QStringLiteral("ChartRegime%1").arg(i).toLatin1().constData());
        l->setFont(ui::arialFont(10));
        // With the width hints ignored and equal stretches, the regime columns stay equally wide
        // whatever their texts.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h.regimes[i] = l;
        regimes->addWidget(l, 0, static_cast<int>(i) + 1);
        regimes->setColumnStretch(static_cast<int>(i) + 1, 1);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    column->addLayout(top);
    column->addLayout(tools);
    column->addLayout(figures);
    column->addWidget(h.cursor);
    column->addWidget(h.cursorSpan);
    // The only stretch in the column: all spare height goes to the chart.
    column->addWidget(h.chart, 1);
    column->addLayout(regimes);
    column->addWidget(h.scroll);

    // M sets a marker from anywhere on the page; typing a note takes the letter for itself.
    auto* key = new QShortcut(QKeySequence(Qt::Key_M), this);
    // The default context would let M act from anywhere in the window, even with the focus outside
    // this page.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, &ChartView::markerKey);
    // Laid out at the client size at once, so the controls have their places before the page
    // is first shown.
    resize(ui::MainWindow::kClientWidth, ui::MainWindow::kClientHeight);
    column->activate();
}

void ChartView::showEvent(QShowEvent* event)
{
    // Shown goes out every time the page becomes visible, not just the first, which lets a picture
    // left undrawn while hidden be brought up to date.
    QWidget::showEvent(event);
    emit shown();
}

}  // namespace vorn::pages
