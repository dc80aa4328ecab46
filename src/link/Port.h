#pragma once
// The serial line as the engine sees it. Received bytes and failures are pushed through callbacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace vorn::link {

class Port {
public:
    virtual ~Port() = default;

    // Opens the named port at 9600 8N1 without flow control. On failure returns false and a plain
    // reason in `error`.
    [[nodiscard]] virtual bool open(const std::string& name, std::string& error) = 0;
    virtual void close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    // Raises or lowers DTR. Some devices (a pseudo-terminal) cannot; that is harmless.
    virtual void setDtr(bool on) = 0;
    // Hands the whole frame to the line. False when the port refused it (the port is then unusable).
    [[nodiscard]] virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // Why the last open() failed, as far as the port can tell: a port that is not there, one that
    // another program holds, one the user may not open (on Linux: not in the group dialout).
    enum class OpenFailure { None, NotFound, Busy, NoPermission, Other };
    [[nodiscard]] virtual OpenFailure lastOpenFailure() const { return OpenFailure::Other; }
    // How many written bytes have not left the line yet (still in the program's or the driver's
    // queue). A port that cannot tell says 0.
    [[nodiscard]] virtual std::size_t bytesQueued() const { return 0; }

    // Bytes that have arrived, in order. Never called from inside write(): a reply always arrives
    // as an event of its own.
    std::function<void(std::span<const std::uint8_t>)> onBytes;
    // The port failed while open (device gone, hang-up, I/O error). Reported once per failure.
    std::function<void(const std::string& reason)> onFailure;
    // Bytes the port held back after write() (a buffer of its own, emptied from the event loop)
    // have moved on towards the line: bytesQueued() has changed without a write. A port that hands
    // every byte on as it is written never calls it.
    std::function<void()> onQueueMoved;
};

}  // namespace vorn::link
