#pragma once
// "Najít ŘJ" in the status bar: the serial ports the system lists and the one typed into the port
// box (each device once, by the name the port box offers), tried by the link's PortFinder, and the result under the bar in words.
// The port the tool is connected to is left alone; picking an offered port connects to it as the
// port box does.

#include "link/PortFinder.h"
#include "link/Timer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorn::ui {
class LinkStatusBar;
}

namespace vorn::app {

class PortSearch : public QObject {
    Q_OBJECT
public:
    // connectedPort: the port the tool's line is open on, empty when none. candidates: the ports to
    // try (the system's by default).
    PortSearch(ui::LinkStatusBar& bar, link::TimerFactory& timers, std::function<QString()> connectedPort,
               link::PortFinder::PortFactory ports = {}, std::function<QStringList()> candidates = {});

    void find();
    [[nodiscard]] bool running() const { return m_finder.running(); }

    // The words for one port's answer.
    [[nodiscard]] static QString answerText(const link::PortAnswer& answer);

private:
    void show(const std::vector<link::PortAnswer>& answers);

    ui::LinkStatusBar& m_bar;
    std::function<QString()> m_connectedPort;
    std::function<QStringList()> m_candidates;
    link::PortFinder m_finder;
};

}  // namespace vorn::app
