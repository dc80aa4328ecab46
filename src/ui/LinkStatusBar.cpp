#include "ui/LinkStatusBar.h"

#include "ui/NumbersLabel.h"
#include "ui/WidgetKit.h"

#include "ui/Colors.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSerialPortInfo>

#include <algorithm>

namespace vorn::ui {

namespace {

// A label that keeps its full text (and shows it as a tool tip) but paints it cut with an
// ellipsis when the status bar has no room for it, so a long failure reason cannot push the
// other fields off the bar.
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setFullText(const QString& text)
    {
        setText(text);
        setToolTip(text);
    }

    [[nodiscard]] QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// The last event's text: a click on it lists the events before it.
class EventLabel : public ElidingLabel {
public:
    EventLabel(LinkStatusBar* bar) : ElidingLabel(bar), m_bar(bar) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_bar->showLastEvents();
        ElidingLabel::mouseReleaseEvent(event);
    }

private:
    LinkStatusBar* m_bar;
};

// The port box offers the ports present when it is opened, since adapters come and go.
class PortComboBox : public QComboBox {
public:
    explicit PortComboBox(LinkStatusBar* bar) : QComboBox(bar), m_bar(bar) {}

    void showPopup() override
    {
        m_bar->refreshPortChoices();
        QComboBox::showPopup();
    }

protected:
    // The line edit has already reported Return; QComboBox would hand the key back to it and
    // have it report a second time.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
    }

private:
    LinkStatusBar* m_bar;
};

}  // namespace

QStringList LinkStatusBar::systemPorts()
{
    QStringList names;
    // An adapter's by-id name stays the same whichever ttyUSB number it gets today.
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        names << link.absoluteFilePath();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

LinkStatusBar::LinkStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);

    m_portChoice = new PortComboBox(this);
    m_portChoice->setObjectName(QStringLiteral("PortChoice"));
    m_portChoice->setEditable(true);
    m_portChoice->setInsertPolicy(QComboBox::NoInsert);
    m_portChoice->setFixedWidth(104);
    m_portChoice->setToolTip(QStringLiteral("Sériový port, např. COM2 nebo /dev/ttyUSB0"));

    m_connect = new QPushButton(QStringLiteral("Připojit"), this);
    m_connect->setObjectName(QStringLiteral("ConnectButton"));
    m_connect->setFocusPolicy(Qt::NoFocus);
    m_connect->setFixedWidth(84);
    connect(m_connect, &QPushButton::clicked, this, [this] { emit connectRequested(portChoice()); });

    m_find = new QPushButton(QStringLiteral("Najít ŘJ"), this);
    m_find->setObjectName(QStringLiteral("FindUnitButton"));
    m_find->setFocusPolicy(Qt::NoFocus);
    m_find->setFixedWidth(70);
    m_find->setToolTip(QStringLiteral("Zkusí každý sériový port jedním dotazem a nabídne ty, na kterých odpovídá ŘJ. "
                                      "Připojený port zůstane, jak je."));
    connect(m_find, &QPushButton::clicked, this, &LinkStatusBar::findRequested);
    connect(m_portChoice, &QComboBox::currentTextChanged, this, [this] { showPortChoicePending(); });
    connect(m_portChoice->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { emit connectRequested(portChoice()); });

    m_link = new ElidingLabel(this);
    m_link->setObjectName(QStringLiteral("LinkStateLabel"));

    m_replies = new NumbersLabel(this);
    m_replies->setObjectName(QStringLiteral("RepliesLabel"));
    m_replies->setToolTip(QStringLiteral("Odpovědi řídicí jednotky přijaté a odmítnuté"));

    m_replies->setContentsMargins(0, 0, 6, 0);  // clear of the window edge

    m_waiting = new QLabel(this);
    m_waiting->setObjectName(QStringLiteral("WaitingLabel"));

    m_notice = new ElidingLabel(this);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    QPalette noticePalette = m_notice->palette();
    noticePalette.setColor(QPalette::WindowText, colors::kRed);
    m_notice->setPalette(noticePalette);

    m_vehicle = new QPushButton(this);
    m_vehicle->setObjectName(QStringLiteral("VehicleButton"));
    m_vehicle->setFlat(true);
    m_vehicle->setFocusPolicy(Qt::NoFocus);
    m_vehicle->setStyleSheet(QStringLiteral("QPushButton { padding: 0 4px; text-align: left; }"));
    connect(m_vehicle, &QPushButton::clicked, this, &LinkStatusBar::vehicleClicked);

    m_sync = new QLabel(this);
    m_sync->setObjectName(QStringLiteral("SyncLabel"));
    m_sync->setContentsMargins(4, 0, 4, 0);

    m_event = new EventLabel(this);
    m_event->setObjectName(QStringLiteral("EventLabel"));
    // It takes the room the other fields of its line leave (cut with an ellipsis, whole in its tip
    // and in the list a click shows).
    m_event->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_recording = new ElidingLabel(this);
    m_recording->setObjectName(QStringLiteral("RecordingLabel"));
    QPalette recordingPalette = m_recording->palette();
    recordingPalette.setColor(QPalette::WindowText, colors::kRed);
    m_recording->setPalette(recordingPalette);
    m_recording->hide();

    // Two lines, so that a long event or a recording never pushes the line's state, the change
    // state or the reply counts off the fixed-width window.
    auto* lines = new QWidget(this);
    lines->setObjectName(QStringLiteral("StatusLines"));
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(m_portChoice);
    first->addWidget(m_connect);
    first->addWidget(m_find);
    first->addWidget(m_link, 1);
    first->addWidget(m_waiting);
    first->addWidget(m_replies);
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(m_vehicle);
    second->addWidget(m_sync);
    second->addWidget(m_event, 2);
    second->addWidget(m_recording);
    second->addWidget(m_notice, 1);
    column->addLayout(first);
    column->addLayout(second);
    // Always two lines high, whatever shows on them: the window's size is fixed at start.
    const int lineHeight = m_portChoice->sizeHint().height();
    for (QWidget* w : {static_cast<QWidget*>(m_sync), static_cast<QWidget*>(m_event)})
        w->setMinimumHeight(lineHeight);
    lines->setFixedHeight(2 * lineHeight + column->spacing());
    addWidget(lines, 1);
    m_recording->hide();

    setLinkStatus(model::LinkState::Closed);
    setReplyCounts(0, 0);
    clearWaiting();
    setNotice({});
    setEventText({});
    setVehicle(QStringLiteral("SPZ –"));
    // The link's state stays readable however long the other remarks are.
    m_link->setMinimumWidth(m_link->fontMetrics().horizontalAdvance(QStringLiteral("Spojení ztraceno")) + 4);
}

void LinkStatusBar::setVehicle(const QString& text, const QString& tip)
{
    // The registration alone: the second line is narrow, and the tip says the rest.
    const QString shown = m_vehicle->fontMetrics().elidedText(text, Qt::ElideRight, kVehicleWidth);
    m_vehicle->setText(shown);
    m_vehicle->setToolTip(tip.isEmpty() ? QStringLiteral("Bez vozidla. Klepnutím vyberete vozidlo.") : tip);
    m_vehicle->setFixedWidth(m_vehicle->fontMetrics().horizontalAdvance(shown) + 10);
    m_vehicleText = text;
}

QString LinkStatusBar::vehicle() const { return m_vehicleText; }

QString LinkStatusBar::linkStatusText(model::LinkState state, const QString& reason)
{
    QString text;
    switch (state) {
    case model::LinkState::Open: text = QStringLiteral("Připojeno"); break;
    case model::LinkState::Closed: text = QStringLiteral("Nepřipojeno"); break;
    case model::LinkState::Lost: text = QStringLiteral("Spojení ztraceno"); break;
    }
    // A line that is up says how it is after a comma ("Připojeno, rušení: ..."); one that is not
    // says why after a colon.
    if (!reason.isEmpty())
        text += (state == model::LinkState::Open ? QStringLiteral(", ") : QStringLiteral(": ")) + reason;
    return text;
}

void LinkStatusBar::setPortName(const QString& name)
{
    // The port box shows it; a label repeating it would only crowd the bar.
    m_portInUse = name.trimmed();
    m_portChoice->setCurrentText(name);
    showPortChoicePending();
}

bool LinkStatusBar::portChoicePending() const { return portChoice() != m_portInUse; }

void LinkStatusBar::showPortChoicePending()
{
    const bool pending = portChoicePending();
    QPalette palette = m_portChoice->palette();
    const QColor base = pending ? colors::kUnknownInUnit : QApplication::palette(m_portChoice).color(QPalette::Base);
    if (palette.color(QPalette::Base) != base) {
        palette.setColor(QPalette::Base, base);
        m_portChoice->setPalette(palette);
    }
    m_portChoice->setToolTip(
        pending ? QStringLiteral("Nepřipojeno k %1 (používá se %2): Enter nebo „Připojit“ se připojí")
                      .arg(portChoice(), m_portInUse.isEmpty() ? QStringLiteral("žádný port") : m_portInUse)
                : QStringLiteral("Sériový port, např. COM2 nebo /dev/ttyUSB0"));
}

void LinkStatusBar::setLinkStatus(model::LinkState state, const QString& reason)
{
    m_state = state;
    static_cast<ElidingLabel*>(m_link)->setFullText(linkStatusText(state, reason));
    QPalette palette = m_link->palette();
    palette.setColor(QPalette::WindowText, state == model::LinkState::Open ? colors::kGreen : colors::kRed);
    m_link->setPalette(palette);
    m_connect->setText(state == model::LinkState::Open ? QStringLiteral("Znovu připojit")
                                                     : QStringLiteral("Připojit"));
}

QString LinkStatusBar::connectCaption() const { return m_connect->text(); }

void LinkStatusBar::setReplyCounts(qint64 accepted, qint64 refused)
{
    // The counts change twice a second. A label that may change its size asks the bar to lay
    // itself out, and the bar then repaints whole (port box, button and all); a label of fixed size
    // repaints only itself. So the field keeps its width and grows only when the text needs more.
    m_replies->setText(QStringLiteral("Přijato %1, odmítnuto %2").arg(accepted).arg(refused));
    const QMargins margins = m_replies->contentsMargins();
    const int needed = qRound(m_replies->textWidth()) + margins.left() + margins.right() + 2 * m_replies->margin();
    if (needed > m_replies->minimumWidth())
        m_replies->setFixedSize(needed, m_replies->sizeHint().height());
}

void LinkStatusBar::setWaiting(int seconds)
{
    m_waiting->setText(QStringLiteral("Čekám na odpověď %1 s").arg(seconds));
    m_waiting->show();
}

void LinkStatusBar::clearWaiting()
{
    m_waiting->clear();
    m_waiting->hide();
}

void LinkStatusBar::setNotice(const QString& text)
{
    static_cast<ElidingLabel*>(m_notice)->setFullText(text);
    m_notice->setVisible(!text.isEmpty());
}

void LinkStatusBar::setRecording(const QString& text)
{
    static_cast<ElidingLabel*>(m_recording)->setFullText(text);
    m_recording->setMinimumWidth(text.isEmpty() ? 0 : m_recording->fontMetrics().horizontalAdvance(text) + 8);
    m_recording->setVisible(!text.isEmpty());
}

QString LinkStatusBar::recording() const
{
    return m_recording->isHidden() ? QString() : m_recording->text();
}

QString LinkStatusBar::notice() const
{
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void LinkStatusBar::setSyncState(const QString& text, bool settled, const QString& tip)
{
    m_sync->setText(text);
    m_sync->setToolTip(tip);
    QPalette palette = m_sync->palette();
    palette.setColor(QPalette::WindowText, settled ? colors::kGreen : colors::kRed);
    m_sync->setPalette(palette);
}

QString LinkStatusBar::syncState() const { return m_sync->text(); }

void LinkStatusBar::prepareSyncStates(const QList<std::pair<QString, bool>>& states)
{
    QList<LaterText> texts;
    for (const auto& [text, settled] : states)
        texts.push_back({text, settled ? colors::kGreen : colors::kRed});
    mayShowLater(m_sync, texts);
}

void LinkStatusBar::setEventText(const QString& text, const QString& at)
{
    const QString shown = at.isEmpty() || text.isEmpty() ? text : at + QLatin1Char(' ') + text;
    static_cast<ElidingLabel*>(m_event)->setFullText(shown);
    m_event->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    m_event->setToolTip(shown + QStringLiteral("\n(klepnutím zobrazíte poslední události)"));
    const QString time = !at.isEmpty() ? at : (m_now ? m_now() : QTime::currentTime()).toString(QStringLiteral("HH:mm:ss"));
    m_events.push_front(time + QStringLiteral("  ") + text);
    while (m_events.size() > static_cast<std::size_t>(kEventsKept))
        m_events.pop_back();
}

QString LinkStatusBar::eventText() const { return m_event->text(); }

QStringList LinkStatusBar::lastEvents() const { return QStringList(m_events.begin(), m_events.end()); }

// The lists that open over the pages (the last events, and what "Najít ŘJ" found) are made when
// first shown: a list view is costly to make, and the window is to come up at once.
QListWidget* LinkStatusBar::makePopupList(const char* name, QFrame*& popup)
{
    popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QString::fromLatin1(name));
    popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* list = new QListWidget(popup);
    list->setObjectName(QString::fromLatin1(name) + QStringLiteral("List"));
    layout->addWidget(list);
    return list;
}

void LinkStatusBar::makeEventsPopup() { m_eventsList = makePopupList("EventHistory", m_eventsPopup); }

void LinkStatusBar::makeFoundPopup()
{
    m_foundList = makePopupList("FoundPorts", m_foundPopup);
    m_foundList->setWordWrap(true);
    connect(m_foundList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pickFoundPort(m_foundList->row(item) - 1); });
}

void LinkStatusBar::showLastEvents()
{
    if (!m_eventsPopup)
        makeEventsPopup();
    m_eventsList->clear();
    if (m_events.empty())
        m_eventsList->addItem(QStringLiteral("Zatím žádné události"));
    for (const QString& line : m_events)
        m_eventsList->addItem(line);
    // Over the pages, its lower edge on the event's line, as wide as the bar.
    const int rows = std::min(static_cast<int>(std::max<std::size_t>(m_events.size(), 1)), 12);
    // No lower than the list's own least height, which would otherwise push the frame down over
    // the bar.
    const int height = std::max(rows * m_eventsList->sizeHintForRow(0) + 2 * m_eventsList->frameWidth() + 2,
                                m_eventsPopup->minimumSizeHint().height());
    const int left = mapToGlobal(QPoint(0, 0)).x();
    const int eventTop = m_event->mapToGlobal(QPoint(0, 0)).y();
    m_eventsPopup->setGeometry(left, eventTop - height, width(), height);
    m_eventsPopup->show();
}

void LinkStatusBar::setFinding(bool running)
{
    m_find->setEnabled(!running);
    m_find->setText(running ? QStringLiteral("Hledám…") : QStringLiteral("Najít ŘJ"));
}

void LinkStatusBar::showFoundPorts(const QString& summary, const QList<FoundPort>& ports)
{
    m_found = ports;
    if (!m_foundPopup)
        makeFoundPopup();
    m_foundList->clear();
    auto* head = new QListWidgetItem(summary, m_foundList);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    head->setFlags(Qt::ItemIsEnabled);
    for (const FoundPort& p : ports) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 – %2").arg(p.port, p.text), m_foundList);
        if (p.offered) {
            item->setForeground(colors::kGreen);
            item->setToolTip(QStringLiteral("Kliknutím se připojí k tomuto portu."));
        } else {
            item->setFlags(Qt::ItemIsEnabled);
        }
    }
    // Over the pages, its lower edge on the bar's top, as wide as the bar.
    const int rows = std::min(static_cast<int>(ports.size()) + 1, 10);
    const int height = std::max(rows * (m_foundList->sizeHintForRow(0) + 2) + 2 * m_foundList->frameWidth() + 4,
                                m_foundPopup->minimumSizeHint().height());
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_foundPopup->setGeometry(topLeft.x(), topLeft.y() - height, width(), height);
    m_foundPopup->show();
}

QStringList LinkStatusBar::foundPortLines() const
{
    QStringList lines;
    for (int i = 0; m_foundList && i < m_foundList->count(); ++i)
        lines << m_foundList->item(i)->text();
    return lines;
}

bool LinkStatusBar::pickFoundPort(int index)
{
    if (index < 0 || index >= m_found.size() || !m_found[index].offered)
        return false;
    const QString port = m_found[index].port;
    if (m_foundPopup)
        m_foundPopup->hide();
    m_portChoice->setCurrentText(port);
    emit connectRequested(port);
    return true;
}

void LinkStatusBar::setPortChoices(const QStringList& ports)
{
    const QString typed = m_portChoice->currentText();
    m_portChoice->clear();
    m_portChoice->addItems(ports);
    m_portChoice->setCurrentText(typed);
}

void LinkStatusBar::refreshPortChoices()
{
    setPortChoices(systemPorts());
}

QString LinkStatusBar::portChoice() const
{
    return m_portChoice->currentText().trimmed();
}

}  // namespace vorn::ui
