/*
 * Passes a port's and its timers' traffic through and runs a hook once each event has been handed
 * on. The port wrapper holds the inner port's two callbacks for as long as it lives, forwards
 * calls and counts how they went; the timer wrapper does the same with the fired callback of a
 * timer it owns.
 */
#include "soak/Observed.h"

namespace vorn::soak {

ObservedPort::ObservedPort(link::Port& inner, Hook after) : m_inner(inner), m_after(std::move(after))
{
    m_inner.onBytes = [this](std::span<const std::uint8_t> bytes) {
        // Set before the handler runs and cleared after the hook, so both can ask for the size of
        // the read being handled.
        m_bytesNow = bytes.size();
        if (onBytes)
            onBytes(bytes);
        if (m_after)
            m_after();
        m_bytesNow = 0;
    };
    m_inner.onFailure = [this](const std::string& reason) {
        ++m_failures;
        if (onFailure)
            onFailure(reason);
        if (m_after)
            m_after();
    };
}

ObservedPort::~ObservedPort()
{
    // The lambdas hold this; without the reset the inner port, which is only referenced, could
    // call into a destroyed wrapper.
    m_inner.onBytes = nullptr;
    m_inner.onFailure = nullptr;
}

bool ObservedPort::open(const std::string& name, std::string& error)
{
    const bool ok = m_inner.open(name, error);
    ++(ok ? m_opens : m_failedOpens);
    return ok;
}

bool ObservedPort::write(std::span<const std::uint8_t> bytes)
{
    const bool ok = m_inner.write(bytes);
    if (!ok)
        ++m_failedWrites;
    else if (m_written)
        m_written(bytes);
    return ok;
}

namespace {

class ObservedTimer final : public link::Timer {
public:
    ObservedTimer(std::unique_ptr<link::Timer> inner, Hook after) : m_inner(std::move(inner)), m_after(std::move(after))
    {
        m_inner->onFired = [this] {
            if (onFired)
                onFired();
            if (m_after)
                m_after();
        };
    }
    void start() override { m_inner->start(); }
    void stop() override { m_inner->stop(); }
    [[nodiscard]] bool isActive() const override { return m_inner->isActive(); }
    void setInterval(int ms) override { m_inner->setInterval(ms); }
    [[nodiscard]] int interval() const override { return m_inner->interval(); }

private:
    std::unique_ptr<link::Timer> m_inner;
    Hook m_after;
};

}  // namespace

std::unique_ptr<link::Timer> ObservedTimerFactory::createTimer(int intervalMs, link::TimerKind kind,
                                                               link::TimerPrecision precision)
{
    // The wrapper gets its own copy of the hook and keeps no reference to this factory.
    return std::make_unique<ObservedTimer>(m_inner.createTimer(intervalMs, kind, precision), m_after);
}

}  // namespace vorn::soak
