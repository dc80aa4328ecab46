/*
 * Plays a serial port on virtual time. write() records each frame and moves forward the moment the
 * line falls idle, from which bytesQueued() works out what is still waiting; nothing really
 * drains. Held bytes are counted apart until releaseWrites() puts them on the line.
 */
#include "support/FakePort.h"

#include "support/ManualClock.h"

#include <algorithm>

namespace vorn::testing {

bool FakePort::open(const std::string& name, std::string& error)
{
    if (refuseOpen) {
        error = openError;
        return false;
    }
    m_open = true;
    ++openCount;
    openedName = name;
    return true;
}

void FakePort::close()
{
    if (m_open)
        ++closeCount;
    m_open = false;
    m_held = 0;  // closing throws away what the port still held
}

void FakePort::setDtr(bool on) { dtrHistory.push_back(on); }

bool FakePort::write(std::span<const std::uint8_t> bytes)
{
    if (!m_open || failWrites)
        return false;
    written.push_back({m_clock.now(), {bytes.begin(), bytes.end()}});
    if (m_holding) {
        m_held += bytes.size();
        return true;
    }
    // One millisecond is 96 units. Five bytes written at 0 ms free the line at 500; at 3 ms 212
    // units remain, which bytesQueued() rounds up to 3 bytes.
    const std::int64_t now = m_clock.now() * 96;
    m_lineFreeAt = std::max(m_lineFreeAt, now) + static_cast<std::int64_t>(bytes.size()) * 100;
    return true;
}

std::size_t FakePort::bytesQueued() const
{
    const std::int64_t left = m_lineFreeAt - m_clock.now() * 96;
    return m_held + (left <= 0 ? 0 : static_cast<std::size_t>((left + 99) / 100));
}

void FakePort::releaseWrites()
{
    m_holding = false;
    if (m_held == 0)
        return;
    m_lineFreeAt = std::max(m_lineFreeAt, m_clock.now() * 96) + static_cast<std::int64_t>(m_held) * 100;
    m_held = 0;
    // Called last, with the state settled, because the handler may write again.
    if (m_open && onQueueMoved)
        onQueueMoved();
}

void FakePort::deliver(std::vector<std::uint8_t> bytes)
{
    if (m_open && onBytes)
        onBytes(bytes);
}

void FakePort::deliverAfter(std::int64_t delayMs, std::vector<std::uint8_t> bytes)
{
    // Whether the port is open is checked on arrival, not now. The port must outlive the scheduled
    // call.
    m_clock.schedule(delayMs, [this, b = std::move(bytes)]() mutable { deliver(std::move(b)); });
}

void FakePort::fail(const std::string& reason)
{
    if (m_open && onFailure)
        onFailure(reason);
}

std::vector<std::uint8_t> FakePort::allBytes() const
{
    std::vector<std::uint8_t> all;
    for (const auto& f : written)
        all.insert(all.end(), f.bytes.begin(), f.bytes.end());
    return all;
}

}  // namespace vorn::testing
