#pragma once
// A port and a timer factory that pass everything through to the real ones and call a hook after
// each event they deliver to the tool: bytes that arrived, a port failure, a timer that fired.
// Every reply the tool accepts is accepted inside one of these events, so the hook sees the
// tool's state right after each acceptance, before anything else can change it.

#include "link/Port.h"
#include "link/Timer.h"

#include <functional>
#include <memory>

namespace vorn::soak {

using Hook = std::function<void()>;
using WriteHook = std::function<void(std::span<const std::uint8_t> bytes)>;

class ObservedPort final : public link::Port {
public:
    ObservedPort(link::Port& inner, Hook after);
    ~ObservedPort() override;

    bool open(const std::string& name, std::string& error) override;
    void close() override { m_inner.close(); }
    [[nodiscard]] bool isOpen() const override { return m_inner.isOpen(); }
    void setDtr(bool on) override { m_inner.setDtr(on); }
    bool write(std::span<const std::uint8_t> bytes) override;

    // Called with every frame the line took.
    void setWriteHook(WriteHook hook) { m_written = std::move(hook); }
    // How many bytes came in the event being handled now (0 outside one): a reply accepted from a
    // single read came whole into the tool's hands, whatever quiet it had on the line.
    [[nodiscard]] std::size_t bytesInThisEvent() const { return m_bytesNow; }

    [[nodiscard]] int opens() const { return m_opens; }
    [[nodiscard]] int failedOpens() const { return m_failedOpens; }
    [[nodiscard]] int failures() const { return m_failures; }
    [[nodiscard]] int failedWrites() const { return m_failedWrites; }

private:
    link::Port& m_inner;
    Hook m_after;
    WriteHook m_written;
    int m_opens = 0;
    int m_failedOpens = 0;
    int m_failures = 0;
    int m_failedWrites = 0;
    std::size_t m_bytesNow = 0;
};

class ObservedTimerFactory final : public link::TimerFactory {
public:
    ObservedTimerFactory(link::TimerFactory& inner, Hook after) : m_inner(inner), m_after(std::move(after)) {}
    [[nodiscard]] std::unique_ptr<link::Timer> createTimer(int intervalMs, link::TimerKind kind,
                                                           link::TimerPrecision precision) override;

private:
    link::TimerFactory& m_inner;
    Hook m_after;
};

}  // namespace vorn::soak
