#pragma once
// The unit's lambda emulation as a conversation with its own rule: a start command, then every poll
// reply carries the unit's emulation state (byte 4, bit 7 playing no part) until the technician
// stops the read-out or the unit ends it with a final state. On a final state the read-out ends by
// itself and the configuration is read back (0xFF, with the second-stage timer armed), so that the
// tool shows what the emulation left in the unit. After 7 and 10 the poll runs on at once; after 5
// and 21 it waits for that timer. The page only shows captions.

#include "link/LinkEngine.h"

#include <cstdint>
#include <functional>

namespace vorn::link {

class EmulationSession {
public:
    // The state code of a poll reply's emulation byte.
    [[nodiscard]] static constexpr int stateCode(std::uint8_t byte) { return byte & 0x7F; }
    // The codes with which the unit ends an emulation.
    [[nodiscard]] static constexpr bool isFinal(int code) { return code == 5 || code == 7 || code == 10 || code == 21; }
    // Whether the poll runs on at once after this code; false for 5 and 21, which leave the
    // restart to the second-stage timer armed by the read-back.
    [[nodiscard]] static constexpr bool pollsOnAt(int code) { return !isFinal(code) || code == 7 || code == 10; }

    explicit EmulationSession(LinkEngine& engine) : m_engine(engine) {}

    // Every state while a read-out runs, and the end of a read-out by the unit's final state (after
    // that state was shown); for the page's captions.
    std::function<void(int code)> onState;
    std::function<void(int code)> onFinished;

    // Starts a read-out with this command (the idle or the raised-load emulation). Whether it went
    // is for the engine to say: without a line nothing runs.
    std::uint64_t start(std::uint8_t command, OperationDone done = {})
    {
        return m_engine.startEmulation(command, std::move(done));
    }
    // Stopping sends nothing and leaves the poll and the last state shown as they are.
    void stop() { m_engine.stopEmulation(); }
    // A read-out runs or its start command is on its way.
    [[nodiscard]] bool running() const { return m_engine.emulationRunning(); }
    [[nodiscard]] bool lineOpen() const { return m_engine.isOpen(); }

    // A poll reply's emulation byte while a read-out runs (LinkEvents::emulationCode); returns
    // whether the poll timer runs on.
    bool onStateByte(std::uint8_t byte)
    {
        const int code = stateCode(byte);
        if (onState)
            onState(code);
        if (!isFinal(code))
            return true;
        m_engine.stopEmulation();
        if (onFinished)
            onFinished(code);
        m_engine.readConfigurationAfterEmulation();
        return pollsOnAt(code);
    }

private:
    LinkEngine& m_engine;
};

}  // namespace vorn::link
