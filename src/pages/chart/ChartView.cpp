#include "pages/chart/ChartView.h"

#include "ui/Fonts.h"
#include "ui/MainWindow.h"
#include "ui/WidgetKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorn::pages {

namespace {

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
    h.span->setCurrentIndex(1);
    h.freeze = named(new QPushButton(QStringLiteral("Zastavit"), this), "ChartFreeze");
    h.freeze->setCheckable(true);
    h.record = named(new QPushButton(QStringLiteral("Nahrávat"), this), "ChartRecord");
    h.open = named(new QPushButton(QStringLiteral("Otevřít záznam…"), this), "ChartOpen");
    h.live = named(new QPushButton(QStringLiteral("Živá data"), this), "ChartLive");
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

    auto* figures = new QHBoxLayout;
    h.source = named(new SourceLabel(QStringLiteral("Živá data"), this), "ChartSource");
    h.source->setFont(ui::arialFont(11));
    h.source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    figures->addWidget(h.source, 1);
    h.switching = named(new QLabel(this), "ChartSwitching");
    h.richShare = named(new QLabel(this), "ChartRichShare");
    h.lambdaRange = named(new QLabel(this), "ChartLambdaRange");
    figures->addSpacing(12);
    figures->addWidget(h.switching);
    figures->addSpacing(12);
    figures->addWidget(h.richShare);
    figures->addSpacing(12);
    figures->addWidget(h.lambdaRange);

    h.chart = new ui::TraceChart(this);
    h.chart->setObjectName(QStringLiteral("ChartPlot"));
    h.scroll = new QScrollBar(Qt::Horizontal, this);
    h.scroll->setObjectName(QStringLiteral("ChartScroll"));
    h.scroll->setEnabled(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);
    column->addLayout(top);
    column->addLayout(figures);
    column->addWidget(h.chart, 1);
    column->addWidget(h.scroll);
    // Laid out at the client size at once, so the controls have their places before the page
    // is first shown.
    resize(ui::MainWindow::kClientWidth, ui::MainWindow::kClientHeight);
    column->activate();
}

void ChartView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit shown();
}

}  // namespace vorn::pages
