#pragma once
// A visit of a vehicle at the bench: the unit's on-board record as it was found on arrival (the
// first one read after the vehicle was chosen, or since the tool started) and how many were read
// since. The record after the work is the document's last one; the customer report sets the two
// side by side.

#include "model/DiagBlock.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vorn::model {

using DiagBytes = std::array<std::uint8_t, kDiagBlockSize>;

struct VisitRecords {
    std::optional<DiagBytes> arrival;
    int reads = 0;

    // A record read: the first of the visit is the arrival's.
    void recordRead(const DiagBytes& reply)
    {
        if (!arrival)
            arrival = reply;
        ++reads;
    }
    // Whether a record was read after the arrival's, so that before and after can be told.
    [[nodiscard]] bool beforeAndAfter() const { return arrival && reads > 1; }
};

}  // namespace vorn::model
