#pragma once
// The unit's on-board record and the 34-byte diagnostics reply made from it (lead 0x02, the record,
// trail 0x03). Numbers wider than a byte go least significant byte first.

#include <array>
#include <cstdint>

namespace vorn::sim {

struct DiagRecord {
    // Error counters in the order of the reply: rich and lean for each load regime.
    static constexpr int kRich = 0;
    static constexpr int kLean = 1;
    [[nodiscard]] static constexpr int errorIndex(int regime, int richOrLean) { return regime * 2 + richOrLean; }

    std::uint8_t version = 0;
    std::uint8_t model = 0;
    std::uint8_t yearOfProduction = 0;  // year - 2000
    std::uint32_t totalTime = 0;        // 24 bits, in 1.6-minute units
    std::uint32_t gasTime = 0;          // 24 bits, in 1.6-minute units
    std::uint32_t mileage = 0;          // 24 bits
    std::uint8_t serviceDay = 0;
    std::uint8_t serviceMonth = 0;
    std::uint8_t serviceYear = 0;       // year - 2000
    std::uint8_t serviceNumber = 0;
    std::array<std::uint16_t, 8> errors{};

    [[nodiscard]] std::array<std::uint8_t, 34> encode() const;
    [[nodiscard]] static DiagRecord factory();
};

inline constexpr std::uint32_t k24Bits = 0xFFFFFF;

}  // namespace vorn::sim
