#pragma once
// Drives a SimUnit in virtual time for the unit's own tests: bytes in at the current time, time
// moves on, the bytes that came back meanwhile are taken out.

#include "sim/SimUnit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vorn::sim::testing {

using Bytes = std::vector<std::uint8_t>;

// The factory configuration as it must come back for 02 FF 03, written out byte by byte.
inline const Bytes kFactoryBlock = {
    0x01,                                            // lead
    0x40, 0x32, 0x01, 0x0A, 0x0A, 0x1E, 0x00,        // STAVJ, start 50, TPSST rising, r4, ignore 10, threshold 30, LAMST
    0xD8, 0xD8, 0xC4, 0xC4, 0xB0, 0xB0, 0x9C, 0x9C,  // speeds 40, 40, 60, 60, 80, 80, 100, 100
    0x00, 0x28, 0x5A, 0x96, 0x00,                    // r16, TPS boundaries 40, 90, 150, r20
    0x46, 0x14, 0x6E, 0x28, 0x96, 0x46, 0xC8, 0x64,  // position Max/Min: 70/20, 110/40, 150/70, 200/100
    0x14, 0x28, 0x0F, 0x2D,                          // emulation limits 20, 40, 15, 45
    0x03,                                            // trail
};

class UnitDriver {
public:
    explicit UnitDriver(std::uint64_t seed = 1) : unit(seed) {}

    // Sends the bytes now, lets `wait` pass and returns what came back meanwhile.
    Bytes ask(const Bytes& bytes, Micros wait = 100 * kMillisecond)
    {
        unit.receive(bytes, now);
        return pass(wait);
    }
    Bytes poll() { return ask({0x02, 0x0F, 0x03}); }
    Bytes config() { return ask({0x02, 0xFF, 0x03}); }
    Bytes diag() { return ask({0x02, 0x80, 0x03}); }
    // Lets time pass and returns what came out, taken as a driver on time takes it: each byte at
    // the moment it is due.
    Bytes pass(Micros wait)
    {
        Bytes out;
        for (const auto& b : passTimed(wait))
            out.push_back(b.value);
        return out;
    }
    std::vector<OutByte> passTimed(Micros wait)
    {
        const Micros end = now + wait;
        std::vector<OutByte> out;
        for (auto next = unit.nextOutputAt(); next && *next <= end; next = unit.nextOutputAt()) {
            now = std::max(now, *next);
            unit.advanceTo(now);
            const auto taken = unit.takeTimedOutput(now);
            out.insert(out.end(), taken.begin(), taken.end());
        }
        now = end;
        unit.advanceTo(now);
        return out;
    }

    SimUnit unit;
    Micros now = 0;
};

inline Bytes withRegisters(std::uint8_t first)
{
    Bytes b(34);
    b.front() = 0x01;
    b.back() = 0x03;
    for (std::size_t i = 1; i <= 32; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

}  // namespace vorn::sim::testing
