#pragma once
// The live readings as the pages show them: at most once a display frame. A unit polled every
// 10 ms answers a hundred times a second, more often than a screen can show; drawing every reply
// would cost the technician's laptop for pictures nobody sees. A reading that comes a frame or more
// after the last one shown is shown at once; one that comes sooner is shown at the end of that
// frame, together with whatever came after it, so what is on screen is never more than a frame
// behind the unit.

#include "link/Timer.h"
#include "model/Clock.h"
#include "model/ConfigDocument.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vorn::pages {

class LiveFrames : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    LiveFrames(const model::ConfigDocument& document, link::TimerFactory& timers, const model::Clock& clock);
    ~LiveFrames() override;

signals:
    // Show the document's live reading now.
    void frame();

private:
    void onReading();
    void show();

    const model::Clock& m_clock;
    std::unique_ptr<link::Timer> m_endOfFrame;
    std::optional<std::int64_t> m_lastShownMs;
};

// Whether page is a tab that the tab widget has put behind another, whether or not the window is on
// screen yet. A page that nobody hid (one not in a tab widget) counts as in front.
[[nodiscard]] bool behindAnotherTab(const QWidget* page);

// Calls show with every frame (or, without frames, every reading of the document) while page is
// the tab in front. A page behind another is not drawn for nobody: it shows the latest reading the
// moment it comes to the front. The follower belongs to context and goes with it.
void followWhileInFront(const LiveFrames* frames, const model::ConfigDocument& document, QWidget* page,
                        QObject* context, std::function<void()> show);

}  // namespace vorn::pages
