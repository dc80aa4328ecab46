/*
 * Tries a list of serial ports side by side and finds out what, if anything, answers one poll on
 * each. find() gives each port to be tried an engine of its own, whose events, together with the
 * deadline, report to settle(). The first outcome a probe reports is the one kept. settle() only
 * records it and starts a zero-length timer, and the closing is left to cleanUp(), which that
 * timer runs. When the last probe has settled, cleanUp() destroys them all and hands over the
 * answers.
 */
#include "link/PortFinder.h"

#include <algorithm>

namespace vorn::link {

// The callbacks keep a reference to their Probe, so each one lives on the heap, where growth of
// m_probes does not move it. Members are destroyed in reverse order: the engine goes before the
// port it refers to.
struct PortFinder::Probe {
    std::size_t index = 0;  // in m_answers
    std::unique_ptr<Port> port;
    std::unique_ptr<LinkEngine> engine;
    std::unique_ptr<Timer> deadline;
    bool settled = false;
};

PortFinder::PortFinder(PortFactory ports, TimerFactory& timers) : m_ports(std::move(ports)), m_timers(timers)
{
    m_cleanUp = m_timers.createTimer(0, TimerKind::SingleShot, TimerPrecision::Coarse);
    m_cleanUp->onFired = [this] { cleanUp(); };
}

PortFinder::~PortFinder()
{
    // A search cut short here never calls its done callback.
    for (auto& p : m_probes) {
        if (p->engine)
            p->engine->close();
    }
}

bool PortFinder::find(const std::vector<std::string>& candidates, const std::string& connected, Done done)
{
    // A search without probes, say of the connected port alone, is not running() but still has its
    // answers to deliver; a second search would overwrite them and m_done.
    if (running() || m_cleanUp->isActive())
        return false;
    m_answers.clear();
    m_done = std::move(done);
    for (const std::string& name : candidates) {
        m_answers.push_back({name, PortAnswer::Kind::Silent, {}});
        if (!connected.empty() && name == connected) {
            m_answers.back().kind = PortAnswer::Kind::Connected;
            continue;
        }
        auto probe = std::make_unique<Probe>();
        Probe& p = *probe;
        // The connected port has an answer but no probe, so the two lists can differ: with A, B, C
        // and B connected, C is the second probe but has index 2.
        p.index = m_answers.size() - 1;
        p.port = m_ports();
        p.engine = std::make_unique<LinkEngine>(*p.port, m_timers);
        LinkEvents ev;
        // One poll and no more: the poll timer stops as the first poll leaves.
        ev.frameSent = [&p](const SentFrame& frame) {
            if (frame.role == FrameRole::Poll)
                p.engine->stopPolling();
        };
        ev.liveValues = [this, &p](std::uint8_t, std::uint8_t, std::uint8_t) { settle(p, PortAnswer::Kind::Answers); };
        ev.replyRefused = [this, &p] { settle(p, PortAnswer::Kind::NotAPollReply); };
        ev.linkState = [this, &p](model::LinkState state, const std::string& reason) {
            if (state == model::LinkState::Lost)
                settle(p, PortAnswer::Kind::Failed, reason);
        };
        p.engine->setEvents(std::move(ev));
        m_probes.push_back(std::move(probe));

        std::string error;
        if (!p.engine->open(name, error)) {
            PortAnswer::Kind kind = PortAnswer::Kind::Failed;
            switch (p.port->lastOpenFailure()) {
            case Port::OpenFailure::NotFound:
                kind = PortAnswer::Kind::Missing;
                break;
            case Port::OpenFailure::Busy:
                kind = PortAnswer::Kind::Busy;
                break;
            case Port::OpenFailure::NoPermission:
                kind = PortAnswer::Kind::NoPermission;
                break;
            case Port::OpenFailure::None:
            case Port::OpenFailure::Other:
                break;
            }
            settle(p, kind, error);
            continue;
        }
        p.deadline = m_timers.createTimer(kAnswerWithinMs, TimerKind::SingleShot, TimerPrecision::Precise);
        p.deadline->onFired = [this, &p] { settle(p, PortAnswer::Kind::Silent); };
        p.deadline->start();
        // The poll goes out at once (after a millisecond), through the engine's own poll cycle.
        p.engine->setPollInterval(1);
        p.engine->startPolling();
    }
    // With nothing left to wait for, done is still called through the timer and not from inside
    // find().
    if (m_probes.empty() || std::all_of(m_probes.begin(), m_probes.end(), [](const auto& p) { return p->settled; }))
        m_cleanUp->start();
    return true;
}

void PortFinder::settle(Probe& probe, PortAnswer::Kind kind, std::string detail)
{
    // Later events, such as a second reply, do not change the answer.
    if (probe.settled)
        return;
    probe.settled = true;
    if (probe.deadline)
        probe.deadline->stop();
    PortAnswer& a = m_answers[probe.index];
    a.kind = kind;
    a.detail = std::move(detail);
    // Starting an active timer changes nothing, so probes that settle together share one
    // cleanUp().
    m_cleanUp->start();
}

void PortFinder::cleanUp()
{
    // Finished probes close their ports at once; the search ends with the last one.
    for (auto& p : m_probes) {
        if (p->settled && p->engine && p->engine->state() != model::LinkState::Closed)
            p->engine->close();
    }
    if (!std::all_of(m_probes.begin(), m_probes.end(), [](const auto& p) { return p->settled; }))
        return;
    // The probes and m_done are emptied before the call, so the callback finds running() false.
    // The answers are passed by reference and last until the next find() clears them.
    m_probes.clear();
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(m_answers);
}

}  // namespace vorn::link
