#pragma once
// Two configurations side by side, register by register, as the editors show them: the tool's
// block, what the unit is known to hold, or a configuration file. A column may not know a register
// (the unit's content after a reconnect, say); such a row is neither the same nor different.

#include "model/ConfigBlock.h"
#include "model/Registers.h"
#include "model/UnitSync.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace vorn::model {

// The values of registers 1..32 (index n - 1); nullopt where the register is not known.
using CompareColumn = std::array<std::optional<std::uint8_t>, kRegisterCount>;

[[nodiscard]] CompareColumn columnOf(const ConfigBytes& block);
[[nodiscard]] CompareColumn columnOf(const UnitSync& unit);

struct ComparedRow {
    int number = 0;
    QString left;   // as the editor shows it; "?" when not known
    QString right;
    RegisterMark mark = RegisterMark::Unknown;  // Same, Differs, or Unknown when a side is not known
};

// A register byte as its editor shows it: a speed in the tool's encoding, a status byte as eight
// binary digits (bit 7 first), anything else as its unsigned value.
[[nodiscard]] QString shownText(Encoding encoding, std::uint8_t registerByte);

// The 32 rows, in register order. Two bytes that show alike (speed bytes 0 and 1 both show 255)
// still differ: the unit gets the byte, not the text.
[[nodiscard]] std::array<ComparedRow, kRegisterCount> compare(const CompareColumn& left, const CompareColumn& right,
                                                              RegisterTable table = registers());

}  // namespace vorn::model
