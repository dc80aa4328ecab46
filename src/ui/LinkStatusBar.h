#pragma once
// The status bar under the pages: whether the line to the unit is up, how many replies
// were taken or refused, and how long the tool has been waiting for one; plus the choice of port
// and the button that (re)connects. Widgets and setters only: the link controller fills them and
// answers connectRequested().

#include <QStatusBar>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace vorn::ui {

enum class LinkState { NotConnected, Connected, Lost };

class LinkStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit LinkStatusBar(QWidget* parent = nullptr);

    // The port the tool uses (or tried to use): the choice in the port box.
    void setPortName(const QString& name);
    // "Připojeno", "Nepřipojeno" or "Spojení ztraceno", with the reason after a colon when given.
    void setLinkStatus(LinkState state, const QString& reason = {});
    [[nodiscard]] LinkState linkState() const { return m_state; }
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
    // The last thing the tool did that the technician should know of: what went out and when, or
    // that edits were kept in the history. Stays until the next one.
    void setEventText(const QString& text);
    [[nodiscard]] QString eventText() const;

    // The ports offered in the port box; a typed name (a pseudo-terminal path, say) is kept.
    void setPortChoices(const QStringList& ports);
    // Offers the serial ports the system knows of now, with the stable names of USB adapters
    // (/dev/serial/by-id/...) where the system has them.
    void refreshPortChoices();
    [[nodiscard]] QString portChoice() const;

    [[nodiscard]] static QString linkStatusText(LinkState state, const QString& reason);

signals:
    // The technician asked to (re)connect to this port.
    void connectRequested(const QString& port);

private:
    QComboBox* m_portChoice = nullptr;
    QPushButton* m_connect = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_replies = nullptr;
    QLabel* m_waiting = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_recording = nullptr;
    QLabel* m_sync = nullptr;
    QLabel* m_event = nullptr;
    LinkState m_state = LinkState::NotConnected;
};

}  // namespace vorn::ui
