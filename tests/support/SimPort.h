#pragma once
// The simulated unit behind link::Port, in memory and on the manual clock, so that engine tests can
// talk to it without a pseudo-terminal. A write hands the bytes to the unit at once; what the unit
// answers is delivered later, by the clock, at the millisecond each byte is due (never from inside
// write()). When the unit hangs up, the failure is reported once, as its own event.
//
// Header-only on purpose: only test executables that link vorn_sim include it.

#include "link/Port.h"
#include "sim/SimUnit.h"
#include "support/ManualClock.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vorn::testing {

class SimPort : public link::Port {
public:
    SimPort(sim::SimUnit& unit, ManualClock& clock) : m_unit(unit), m_clock(clock) {}

    bool open(const std::string& name, std::string& error) override
    {
        if (m_unit.lineDown()) {
            error = "the line has gone";
            return false;
        }
        m_open = true;
        openedName = name;
        return true;
    }
    void close() override { m_open = false; }
    [[nodiscard]] bool isOpen() const override { return m_open; }
    void setDtr(bool on) override { dtr = on; }

    bool write(std::span<const std::uint8_t> bytes) override
    {
        if (!m_open || m_failed)
            return false;
        written.insert(written.end(), bytes.begin(), bytes.end());
        m_unit.receive(bytes, nowUs());
        watchLine();
        armDelivery();
        return true;
    }

    // Observations.
    std::string openedName;
    bool dtr = false;
    std::vector<std::uint8_t> written;    // everything the tool wrote
    std::vector<std::uint8_t> delivered;  // everything the unit's replies brought to the tool
    int failuresReported = 0;

private:
    [[nodiscard]] sim::Micros nowUs() const { return m_clock.now() * sim::kMillisecond; }

    void armDelivery()
    {
        const auto next = m_unit.nextOutputAt();
        if (!next)
            return;
        const std::int64_t dueMs = (*next + sim::kMillisecond - 1) / sim::kMillisecond;
        if (!m_armed.insert(dueMs).second)
            return;
        m_clock.schedule(std::max<std::int64_t>(0, dueMs - m_clock.now()), [this, dueMs] {
            m_armed.erase(dueMs);
            deliver();
        });
    }

    void deliver()
    {
        m_unit.advanceTo(nowUs());
        const auto bytes = m_unit.takeOutput(nowUs());
        if (!bytes.empty() && m_open && !m_failed) {
            delivered.insert(delivered.end(), bytes.begin(), bytes.end());
            if (onBytes)
                onBytes(bytes);
        }
        watchLine();
        armDelivery();
    }

    void watchLine()
    {
        if (!m_unit.lineDown() || m_failed)
            return;
        m_failed = true;
        m_clock.schedule(0, [this] {
            if (m_open && onFailure) {
                ++failuresReported;
                onFailure("the unit hung up");
            }
        });
    }

    sim::SimUnit& m_unit;
    ManualClock& m_clock;
    bool m_open = false;
    bool m_failed = false;
    std::set<std::int64_t> m_armed;
};

}  // namespace vorn::testing
