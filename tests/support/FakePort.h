#pragma once
// A port for tests: records every write as one frame, and delivers bytes "from the unit" when the
// test says so (through the manual clock, never from inside write()).

#include "link/Port.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::testing {

class ManualClock;

struct WrittenFrame {
    std::int64_t at;                  // virtual time of the write
    std::vector<std::uint8_t> bytes;
};

class FakePort : public link::Port {
public:
    explicit FakePort(ManualClock& clock) : m_clock(clock) {}

    bool open(const std::string& name, std::string& error) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override { return m_open; }
    void setDtr(bool on) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    // The line drains written bytes at 9600 baud, ten bit times a byte, on the manual clock.
    [[nodiscard]] std::size_t bytesQueued() const override;

    // The unit's side: these bytes arrive now (as their own event) ...
    void deliver(std::vector<std::uint8_t> bytes);
    // ... or after delayMs of virtual time.
    void deliverAfter(std::int64_t delayMs, std::vector<std::uint8_t> bytes);
    // The device goes away while open.
    void fail(const std::string& reason);
    // The thread is busy: what is written from now on stays in the port's own buffer (counted by
    // bytesQueued(), not moving) until releaseWrites() lets it go on at the line's rate and says so.
    void holdWrites() { m_holding = true; }
    void releaseWrites();

    // Test controls and observations.
    bool refuseOpen = false;
    std::string openError = "port does not exist";
    bool failWrites = false;
    std::vector<WrittenFrame> written;
    std::vector<bool> dtrHistory;
    int openCount = 0;
    int closeCount = 0;
    std::string openedName;

    // All written bytes, concatenated.
    [[nodiscard]] std::vector<std::uint8_t> allBytes() const;
    void clearWritten() { written.clear(); }

private:
    ManualClock& m_clock;
    bool m_open = false;
    // When the last written byte has left the line, in units of 1/96000 s (a byte is 100 of them).
    std::int64_t m_lineFreeAt = 0;
    bool m_holding = false;
    std::size_t m_held = 0;
};

}  // namespace vorn::testing
