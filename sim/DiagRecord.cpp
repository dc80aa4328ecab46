/*
 * Lays the record out byte by byte into the fixed 34-byte reply, so neither struct padding nor the
 * host's byte order reaches the line, and supplies a filled-in record to start from.
 */
#include "sim/DiagRecord.h"

#include "sim/UnitWire.h"

namespace vorn::sim {

namespace {
// Bits above 23 are dropped. The mileage 123456 (0x01E240) goes out as 40 E2 01.
void put24(std::array<std::uint8_t, 34>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    out[at + 2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}
}  // namespace

std::array<std::uint8_t, 34> DiagRecord::encode() const
{
    std::array<std::uint8_t, 34> out{};
    out[0] = wire::kStx;
    out[1] = version;
    out[2] = model;
    out[3] = yearOfProduction;
    put24(out, 4, totalTime);
    put24(out, 7, gasTime);
    put24(out, 10, mileage);
    out[13] = serviceDay;
    out[14] = serviceMonth;
    out[15] = serviceYear;
    out[16] = serviceNumber;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        // Two bytes per counter from index 17: errors[7] fills 31 and 32, right up to the trail at
        // 33.
        out[17 + 2 * i] = static_cast<std::uint8_t>(errors[i] & 0xFF);
        out[18 + 2 * i] = static_cast<std::uint8_t>(errors[i] >> 8);
    }
    out[33] = wire::kEtx;
    return out;
}

DiagRecord DiagRecord::factory()
{
    DiagRecord r;
    r.version = 23;
    r.model = 7;
    r.yearOfProduction = 19;   // 2019
    r.totalTime = 12345;       // about 13 months and 21 days of running
    r.gasTime = 9876;
    r.mileage = 123456;
    r.serviceDay = 14;
    r.serviceMonth = 6;
    r.serviceYear = 23;
    r.serviceNumber = 3;
    r.errors = {2, 5, 0, 1, 3, 0, 0, 4};
    return r;
}

}  // namespace vorn::sim
