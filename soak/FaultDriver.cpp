#include "soak/FaultDriver.h"

#include <algorithm>
#include <cstdio>

namespace vorn::soak {

namespace {
// How long the tool may take to find a new line: a retry every 2 s, and a busy machine.
constexpr double kReconnectAllowanceSeconds = 4.0;
}

FaultDriver::FaultDriver(UnitProcess& unit, Config config, QObject* parent)
    : QObject(parent), m_unit(unit), m_config(config), m_plan(config.seed)
{
    // The calm end: long enough for a new line to be found and for the last checks.
    m_calmMs = std::clamp(m_config.durationMs / 10, 12'000, 40'000);
    for (QTimer* t : {&m_stepTimer, &m_endTimer, &m_calmTimer})
        t->setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &FaultDriver::runStep);
    connect(&m_statsTimer, &QTimer::timeout, this, &FaultDriver::askStats);
    connect(&m_calmTimer, &QTimer::timeout, this, &FaultDriver::beginCalm);
    connect(&m_endTimer, &QTimer::timeout, this, &FaultDriver::finish);
}

void FaultDriver::start()
{
    m_clock.start();
    m_statsTimer.start(kStatsEveryMs);
    m_calmTimer.start(std::max(0, m_config.durationMs - m_calmMs));
    m_endTimer.start(m_config.durationMs);
    askStats();
    // The tool is given a few quiet seconds to start and connect before the first fault.
    m_stepTimer.start(3000);
}

void FaultDriver::violation(std::string text)
{
    char at[32];
    std::snprintf(at, sizeof at, "[%.1f s] ", elapsedSeconds());
    m_violations.push_back(at + std::move(text));
}

void FaultDriver::runStep()
{
    if (m_calm)
        return;
    const FaultStep step = m_plan.next();
    ++m_steps[step.kind == FaultStep::Kind::Replug ? std::string("replug") : step.fault];
    switch (step.kind) {
    case FaultStep::Kind::Fault:
        m_unit.ask(step.command());
        m_stepTimer.start(step.holdMs);
        break;
    case FaultStep::Kind::HangUp:
        m_unit.ask(step.command());
        m_lineMayBeDown = true;
        // The line dies at the next reply; the new one comes after downMs.
        QTimer::singleShot(step.downMs, this, [this, hold = step.holdMs] {
            if (!m_calm)
                replug(hold);
        });
        break;
    case FaultStep::Kind::Replug:
        replug(step.holdMs);
        break;
    }
}

void FaultDriver::replug(int holdMs)
{
    if (m_awaitingReconnect)
        violation("the tool had not found the line of the previous replug when the next came");
    ++m_replugs;
    m_lineMayBeDown = false;
    m_awaitingReconnect = true;
    m_baselinePending = true;
    m_unit.ask("replug", [this](const std::string& answer) {
        if (answer.rfind("ok replug ", 0) != 0)
            violation("the unit could not plug in a new line: " + answer);
        m_replugAt = elapsedSeconds();
    });
    // Answered after the replug: the count the new line starts from. The tool cannot have sent a
    // poll on a line it has not yet opened.
    m_unit.ask("stats", [this](const std::string& line) {
        m_pollsAtReplug = statValue(line, "polls");
        m_baselinePending = false;
    });
    if (holdMs > 0)
        m_stepTimer.start(holdMs);
}

void FaultDriver::beginCalm()
{
    m_calm = true;
    m_stepTimer.stop();
    m_unit.ask("fault none");
    if (m_lineMayBeDown)
        replug(0);
    emit calmBegan();
}

void FaultDriver::askStats()
{
    m_unit.ask("stats", [this](const std::string& line) { onStats(line); });
}

void FaultDriver::onStats(const std::string& line)
{
    if (line.rfind("stats ", 0) != 0) {
        violation("the unit answered stats with: " + line);
        return;
    }
    const double now = elapsedSeconds();
    const std::uint64_t polls = statValue(line, "polls");
    m_polls.emplace_back(now, polls);
    if (m_awaitingReconnect && !m_baselinePending && polls > m_pollsAtReplug) {
        m_awaitingReconnect = false;
        ++m_reconnects;
        m_slowestReconnect = std::max(m_slowestReconnect, now - m_replugAt);
    }
}

std::uint64_t FaultDriver::pollsInLast(double seconds) const
{
    if (m_polls.empty())
        return 0;
    const double from = m_polls.back().first - seconds;
    // The last count at or before `from` (the first one when the run is shorter).
    std::uint64_t base = m_polls.front().second;
    for (const auto& [at, polls] : m_polls) {
        if (at > from)
            break;
        base = polls;
    }
    return m_polls.back().second - base;
}

void FaultDriver::finish()
{
    m_statsTimer.stop();
    m_stepTimer.stop();
    m_unit.ask("stats", [this](const std::string& line) {
        m_finalStats = line;
        onStats(line);
        if (m_awaitingReconnect)
            violation("the tool never found the line of the last replug");
        // Still polling: the count moved on in the last minute (or the last half of a short run),
        // and in the calm end at no less than half the poll rate once a new line had been found.
        const double duration = static_cast<double>(m_config.durationMs) / 1000.0;
        const double window = std::min(60.0, duration / 2);
        if (pollsInLast(window) == 0)
            violation("no poll reached the unit in the last " + std::to_string(static_cast<int>(window)) + " s");
        const double calmSeconds = static_cast<double>(m_calmMs) / 1000.0 - kReconnectAllowanceSeconds;
        const auto expected = static_cast<std::uint64_t>(calmSeconds * 1000.0 / m_config.pollIntervalMs);
        const std::uint64_t got = pollsInLast(calmSeconds);
        if (got < expected / 2)
            violation("only " + std::to_string(got) + " polls in the calm last " + std::to_string(static_cast<int>(calmSeconds))
                      + " s (a poll every " + std::to_string(m_config.pollIntervalMs) + " ms would give "
                      + std::to_string(expected) + ")");
        emit finished();
    });
}

}  // namespace vorn::soak
