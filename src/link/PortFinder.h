#pragma once
// "Najít ŘJ": which of the serial ports the system lists has the unit on it. Each port is opened at
// 9600 8N1 and sent one poll, by an engine of its own, so that a poll reply is recognised exactly
// as the tool recognises it on its line; a port that answers with a valid poll reply within
// kAnswerWithinMs is offered. Nothing but the one poll is sent, the port the tool is connected to is
// left alone, and the ports are tried side by side, so that the search takes a few hundred
// milliseconds whatever their number and never holds the window up.

#include "link/LinkEngine.h"
#include "link/Port.h"
#include "link/Timer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn::link {

struct PortAnswer {
    enum class Kind {
        Answers,       // a valid poll reply came: the unit is there
        Silent,        // open, but nothing came back
        NotAPollReply, // bytes came, but no valid poll reply: something else is on that line
        Busy,          // another program holds the port
        NoPermission,  // this user may not open it (on Linux: not in the group dialout)
        Missing,       // the port went away before it could be tried
        Failed,        // it could not be opened for another reason, or failed while tried
        Connected,     // the tool's own line: not touched
    };
    std::string port;
    Kind kind = Kind::Silent;
    std::string detail;  // the port's own words for a failure
};

class PortFinder {
public:
    // Long enough for a unit's turnaround and six bytes at 9600 baud several times over, and for
    // the engine's 200 ms of quiet that ends a short reply.
    static constexpr int kAnswerWithinMs = 400;

    using PortFactory = std::function<std::unique_ptr<Port>()>;
    using Done = std::function<void(const std::vector<PortAnswer>& answers)>;

    PortFinder(PortFactory ports, TimerFactory& timers);
    ~PortFinder();
    PortFinder(const PortFinder&) = delete;
    PortFinder& operator=(const PortFinder&) = delete;

    // Tries every candidate at once, except `connected` (named in the answers as Connected), and
    // calls done once with an answer per candidate, in their order. A search already running goes
    // on; the new one is refused (false).
    bool find(const std::vector<std::string>& candidates, const std::string& connected, Done done);
    [[nodiscard]] bool running() const { return !m_probes.empty(); }

private:
    struct Probe;
    void settle(Probe& probe, PortAnswer::Kind kind, std::string detail = {});
    void cleanUp();

    PortFactory m_ports;
    TimerFactory& m_timers;
    std::vector<std::unique_ptr<Probe>> m_probes;
    std::vector<PortAnswer> m_answers;
    // Ends finished probes outside their engines' own calls (an engine is not closed or destroyed
    // from inside its own event).
    std::unique_ptr<Timer> m_cleanUp;
    Done m_done;
};

}  // namespace vorn::link
