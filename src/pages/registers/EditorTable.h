#pragma once
// The editors of the register page as one table: which register each writes, by which rule, which
// "zapisz" button writes that register alone, and where Enter sends the focus. Built from a register
// table (the rows of the editors' roles, placed as the window places them), so no name or register
// is repeated here.

#include "model/Registers.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn::pages {

enum class EditorKind : std::uint8_t {
    Numeric,   // text edit with its own validation (registers 2, 5, 6)
    Tps,       // TPS boundary spin editor: low 8 bits, then markers and load regime follow
    Position,  // motor position limit: Max >= Min within its regime
    Speed,     // motor speed: the block holds (256 - value) mod 256
};

struct EditorSpec {
    std::string_view name;        // object name of the editor
    EditorKind kind;
    int registerNumber;           // block byte it writes
    model::Encoding encoding;
    std::string_view button;      // its "zapisz" button; empty for the numeric edits
    std::string_view enterFocus;  // the control Enter moves the focus to
    std::string_view partner;     // position editors: the other limit of the pair
    bool isMax = false;           // position and speed editors: Max ("MAX", "góra") of the pair
};

// The numeric edits first (top to bottom), then the spin editors in the order of their "zapisz"
// buttons: the TPS boundaries, then each regime group's DorMax, DorMin, RychMax, RychMin. A
// position limit whose partner has no row is an editor without the rule.
[[nodiscard]] std::vector<EditorSpec> editorTable(model::RegisterTable registers);

}  // namespace vorn::pages
