#pragma once
// The status bar under the pages, two lines that are read whole: on the first the choice of port
// and the button that (re)connects, whether the line to the unit is up, how long the tool has been
// waiting for a reply and how many replies were taken or refused; on the second where the tool's
// configuration stands to the unit's, the last thing the tool did (a click on it lists the last
// events with their times), a recording and lasting remarks. Widgets and setters only: the link
// controller fills them and answers connectRequested().

#include "model/LinkState.h"

#include <QStatusBar>
#include <QStringList>
#include <QTime>

#include <deque>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace vorn::ui {

class NumbersLabel;

class LinkStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit LinkStatusBar(QWidget* parent = nullptr);

    // The port the tool uses (or tried to use): the choice in the port box.
    void setPortName(const QString& name);
    // Whether the port box shows another port than the one the tool uses (typed or picked, not yet
    // connected to): the box is tinted and its tip says so until Enter or the button connects.
    [[nodiscard]] bool portChoicePending() const;
    // "Připojeno", "Nepřipojeno" or "Spojení ztraceno", with the reason after a colon when given.
    void setLinkStatus(model::LinkState state, const QString& reason = {});
    [[nodiscard]] model::LinkState linkState() const { return m_state; }
    // The caption the connect button shows now ("Připojit" or "Znovu připojit").
    [[nodiscard]] QString connectCaption() const;
    void setReplyCounts(qint64 accepted, qint64 refused);
    // "Čekám na odpověď N s" while a reply is awaited; clearWaiting() hides it.
    void setWaiting(int seconds);
    void clearWaiting();
    // A lasting remark beside the link state, such as a settings file that could not be read;
    // an empty text hides it.
    void setNotice(const QString& text);
    [[nodiscard]] QString notice() const;
    // Whether a session is being recorded ("Nahrávání: zaznam_....csv"); an empty text hides it.
    void setRecording(const QString& text);
    [[nodiscard]] QString recording() const;
    // Where the tool's configuration stands to the unit's ("shodné s ŘJ", "nenačteno z ŘJ" ...);
    // settled shows it green, anything to do red. The tip says more.
    void setSyncState(const QString& text, bool settled, const QString& tip = {});
    [[nodiscard]] QString syncState() const;
    // The states the sync field will show (text, settled), made ready ahead (mayShowLater).
    void prepareSyncStates(const QList<std::pair<QString, bool>>& states);
    // The last thing the tool did that the technician should know of: what went out and when, or
    // that edits were kept in the history. Stays until the next one. With `at` (the time it
    // happened, "HH:mm:ss") the bar shows it before the text; without, the event's time is the
    // bar's clock's.
    void setEventText(const QString& text, const QString& at = {});
    [[nodiscard]] QString eventText() const;
    // Where the events' times come from when not given (the tool's clock); the system's time by
    // default.
    void setTimeSource(std::function<QTime()> now) { m_now = std::move(now); }
    // The last events, newest first, each "HH:mm:ss  text"; at most kEventsKept.
    static constexpr int kEventsKept = 30;
    [[nodiscard]] QStringList lastEvents() const;
    // The list of the last events under the bar's event text (as a click on that text shows it).
    void showLastEvents();

    // The ports offered in the port box; a typed name (a pseudo-terminal path, say) is kept.
    void setPortChoices(const QStringList& ports);
    // Offers the serial ports the system knows of now, with the stable names of USB adapters
    // (/dev/serial/by-id/...) where the system has them.
    void refreshPortChoices();
    // The serial ports the system knows of now: the by-id names first, then every port it lists.
    [[nodiscard]] static QStringList systemPorts();

    // "Najít ŘJ": while a search runs the button says so and waits; its result lists every port
    // tried under the bar, each with what came of it. A port offered (the unit answered there) is
    // connected to with a click; nothing else is.
    struct FoundPort {
        QString port;
        QString text;  // what came of it
        bool offered = false;
    };
    void setFinding(bool running);
    void showFoundPorts(const QString& summary, const QList<FoundPort>& ports);
    [[nodiscard]] QStringList foundPortLines() const;
    // Connects to the n-th port of the last result when it was offered (as a click on it does).
    bool pickFoundPort(int index);
    [[nodiscard]] QString portChoice() const;

    [[nodiscard]] static QString linkStatusText(model::LinkState state, const QString& reason);

    // The current vehicle, at the start of the second line (its registration, "SPZ –" with none);
    // a click on it raises vehicleClicked(), whose answer is a choice of vehicles beside it.
    static constexpr int kVehicleWidth = 90;
    void setVehicle(const QString& text, const QString& tip = {});
    [[nodiscard]] QString vehicle() const;
    [[nodiscard]] QPushButton* vehicleButton() const { return m_vehicle; }

signals:
    void vehicleClicked();
    // The technician asked to (re)connect to this port.
    void connectRequested(const QString& port);
    // "Najít ŘJ" was pressed.
    void findRequested();

private:
    void showPortChoicePending();
    QListWidget* makePopupList(const char* name, QFrame*& popup);
    void makeEventsPopup();
    void makeFoundPopup();

    QComboBox* m_portChoice = nullptr;
    QString m_portInUse;
    QPushButton* m_connect = nullptr;
    QPushButton* m_find = nullptr;
    QFrame* m_foundPopup = nullptr;
    QListWidget* m_foundList = nullptr;
    QList<FoundPort> m_found;
    QLabel* m_link = nullptr;
    NumbersLabel* m_replies = nullptr;
    QLabel* m_waiting = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_recording = nullptr;
    QLabel* m_sync = nullptr;
    QPushButton* m_vehicle = nullptr;
    QString m_vehicleText;
    QLabel* m_event = nullptr;
    // The list of the last events, made when first asked for.
    QFrame* m_eventsPopup = nullptr;
    QListWidget* m_eventsList = nullptr;
    std::deque<QString> m_events;
    std::function<QTime()> m_now;
    model::LinkState m_state = model::LinkState::Closed;
};

}  // namespace vorn::ui
