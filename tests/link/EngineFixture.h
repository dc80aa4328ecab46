/*
 * Puts a LinkEngine on a hand-driven clock and a fake port, so a test decides when a timer fires
 * and when bytes arrive. What the engine reports through its events lands in public vectors and a
 * counter, and what it writes is read from port.written. A test opens the port, advances the clock
 * or delivers bytes, then compares those records. The event records are not emptied here, so a
 * test looping over cases clears the ones it counts.
 */
#pragma once

#include "link/LinkEngine.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::testing {

using Bytes = std::vector<std::uint8_t>;

// The engine on a manual clock and a recording port, with everything it hands on recorded.
class EngineFixture : public ::testing::Test {
public:
    struct Live {
        int tps, lambda, position;
    };

    EngineFixture()
    {
        link::LinkEvents ev;
        ev.liveValues = [this](std::uint8_t t, std::uint8_t l, std::uint8_t p) { live.push_back({t, l, p}); };
        // The code is recorded before the hook runs, so a hook already finds it at the end of
        // emulationCodes. With no hook set the engine gets true.
        ev.emulationCode = [this](std::uint8_t code) {
            emulationCodes.push_back(code);
            return onEmulationCode ? onEmulationCode(code) : true;
        };
        ev.configuration = [this](const model::ConfigBytes& b) { configs.push_back(Bytes(b.begin(), b.end())); };
        ev.diagnostics = [this](const std::array<std::uint8_t, 34>& b) { diags.push_back(Bytes(b.begin(), b.end())); };
        ev.linkState = [this](model::LinkState s, const std::string& why) { states.push_back({s, why}); };
        ev.notConnected = [this] { ++notConnected; };
        ev.operationEnded = [this](const link::OperationEnd& e) { ended.push_back(e); };
        ev.frameSent = [this](const link::SentFrame& f) {
            sent.push_back({f.operation, f.role, Bytes(f.bytes.begin(), f.bytes.end()), f.leavesLineAtMs, f.last});
        };
        engine.setEvents(ev);
        engine.setClock(&clock);
    }

    // Opens the port and starts polling at the given interval.
    void openAndPoll(int intervalMs = 250)
    {
        std::string err;
        // A failed ASSERT leaves only this helper: the calling test goes on, with polling never
        // started.
        ASSERT_TRUE(engine.open("COM2", err)) << err;
        engine.setPollInterval(intervalMs);
        engine.startPolling();
    }

    // The frames written since the last call, as byte vectors.
    std::vector<Bytes> takeFrames()
    {
        std::vector<Bytes> out;
        for (auto& f : port.written)
            out.push_back(f.bytes);
        port.written.clear();
        return out;
    }

    static Bytes pollReply(std::uint8_t tps, std::uint8_t lambda, std::uint8_t pos, std::uint8_t emu = 0)
    {
        return {0x02, tps, lambda, pos, emu, 0x03};
    }
    static Bytes block(std::uint8_t lead, std::uint8_t fill = 0x11, std::size_t n = 34, std::uint8_t trail = 0x03)
    {
        Bytes b(n, fill);
        // With n of 0 there is no front or back to write. With n of 1 the trail overwrites the
        // lead.
        if (n) {
            b.front() = lead;
            b.back() = trail;
        }
        return b;
    }

    // The port is built from the clock and the engine from both, so these three keep this order:
    // members are constructed as declared and destroyed in reverse.
    ManualClock clock;
    FakePort port{clock};
    link::LinkEngine engine{port, clock};

    std::vector<Live> live;
    std::vector<int> emulationCodes;
    std::function<bool(std::uint8_t)> onEmulationCode;
    std::vector<Bytes> configs;
    std::vector<Bytes> diags;
    std::vector<std::pair<model::LinkState, std::string>> states;
    int notConnected = 0;
    std::vector<link::OperationEnd> ended;
    struct Sent {
        link::Operation operation;
        link::FrameRole role;
        Bytes bytes;
        std::int64_t leavesLineAtMs;
        bool last;
    };
    std::vector<Sent> sent;
};

inline const Bytes kPoll{0x02, 0x0F, 0x03};

}  // namespace vorn::testing
