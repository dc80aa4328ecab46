#pragma once
// How a second copy of the tool reaches the first: the copy that holds the instance lock listens on
// a local socket; a copy that finds the lock taken asks it to show its window and then ends. A
// technician who clicks the menu entry again gets the running window in front instead of nothing.
// A Unix domain socket made directly: Qt's local socket would bring its network library, and with
// it a dozen more, into every start of the program.

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace vorn::app {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The socket lives beside the instance lock, in the user's runtime directory.
    explicit InstanceChannel(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The first copy: listens. Only the lock's holder calls this, so a socket file found there was
    // left by a copy that crashed and is removed first. False when it cannot listen (the tool then
    // runs on; a second copy merely ends).
    bool listen();

    // A second copy: asks the running copy to show its window. True once that copy has confirmed.
    [[nodiscard]] static bool askToShow(const QString& serverName = defaultServerName(), int timeoutMs = 2000);

    [[nodiscard]] static QString defaultServerName();

signals:
    // Another copy asked for the window.
    void showRequested();

private:
    void onConnection();

    QString m_name;
    int m_listenFd = -1;
    QSocketNotifier* m_incoming = nullptr;
};

}  // namespace vorn::app
