#pragma once
// Ctrl+C in the terminal (SIGINT) and SIGTERM as a Qt signal. The handler only notes the stop and
// wakes whatever event loop runs through a socket pair, so stopRequested() comes from the main loop
// or from the loop of a modal box open at the time, start-up's boxes included; requested() tells
// whether a stop came even before any loop has run.
//
// One instance at a time: it takes both signals over for its lifetime and gives them back as they
// were when it is destroyed. Elsewhere than on Unix it does nothing.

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

    // Whether the handlers are in place (false only if the socket pair could not be made).
    [[nodiscard]] bool active() const { return m_notifier != nullptr; }
    // A stop signal has arrived since construction.
    [[nodiscard]] bool requested() const;

signals:
    // From the event loop that runs when a stop signal arrives (once for several that come
    // together); signalNumber is the last of them (SIGINT or SIGTERM).
    void stopRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace vorn::app
