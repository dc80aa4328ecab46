#pragma once
// What a page's controller works with besides its own view, the same for every page: the
// configuration document, the link engine, the timer factory, the clock, the live readings' frames,
// the dialog seam, and the window for its own parts only (its title, the page changes, the hidden
// menu, the file dialogs' options, the status bar). The Tool makes one; a test makes its own.
// A controller keeps a copy: it holds references only.

#include "link/LinkEngine.h"
#include "link/Timer.h"
#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "ui/MainWindow.h"
#include "ui/UserDialogs.h"

namespace vorn::pages {

class LiveFrames;

struct PageContext {
    model::ConfigDocument& document;
    link::LinkEngine& engine;
    ui::MainWindow& window;
    link::TimerFactory& timers;
    const model::Clock& clock;
    // Live readings at most once a display frame; without frames (tests) every reading at once.
    const LiveFrames* frames = nullptr;

    // Message boxes, file dialogs and the beep: the window's, or the ones a test put in place.
    [[nodiscard]] ui::UserDialogs& dialogs() const { return window.dialogs(); }
};

}  // namespace vorn::pages
