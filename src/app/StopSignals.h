#pragma once
// Ctrl+C in the terminal (SIGINT) and SIGTERM as an ordinary Qt signal, so that a program ends the
// way it always ends: DTR lowered and the port closed, not cut off in the middle of a write.
//
// The handler itself only writes one byte into a socket pair; the event loop reads it and emits
// stopRequested() on the thread that made this object. One object per process.

#include <QObject>

class QSocketNotifier;

namespace vorn::app {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the handlers could not be installed (the program then simply dies on a signal).
    [[nodiscard]] bool installed() const { return m_notifier != nullptr; }

signals:
    // SIGINT or SIGTERM arrived; signalNumber says which.
    void stopRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace vorn::app
