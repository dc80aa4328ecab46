#pragma once
// A visit of a vehicle at the bench: the unit's on-board record as it was found on arrival (the
// first one read after the vehicle was chosen, or since the tool started) and the latest one read,
// after the work. The service report sets them side by side.

#include "model/DiagBlock.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vorn::model {

using DiagBytes = std::array<std::uint8_t, kDiagBlockSize>;

struct VisitRecords {
    std::optional<DiagBytes> arrival;
    std::optional<DiagBytes> latest;

    // A record read: the first of the visit is the arrival's; each is the latest.
    void recordRead(const DiagBytes& reply)
    {
        if (!arrival)
            arrival = reply;
        latest = reply;
        ++reads;
    }
    // Whether two records were read, so that before and after can be told.
    [[nodiscard]] bool beforeAndAfter() const { return arrival && latest && reads > 1; }
    int reads = 0;
};

}  // namespace vorn::model
