#pragma once
// The 22 editors of the settings page as one table: which register each writes, by which rule,
// which "zapisz" button writes that register alone, and where Enter sends the focus. Built once
// from the window's layout tables and the register map, so no name or register is repeated here.

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn::config {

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
    std::string_view button;      // its "zapisz" button; empty for the numeric edits
    std::string_view enterFocus;  // the control Enter moves the focus to
    std::string_view partner;     // position editors: the other limit of the pair
    bool isMax = false;           // position and speed editors: Max ("MAX", "góra") of the pair
};

inline constexpr std::size_t kNumericEditorCount = 3;
inline constexpr std::size_t kSpinEditorCount = 19;
inline constexpr std::size_t kEditorCount = kNumericEditorCount + kSpinEditorCount;

// The three numeric edits first (top to bottom), then the nineteen spin editors in the order of
// their "zapisz" buttons: the TPS boundaries, then each regime group's DorMax, DorMin, RychMax,
// RychMin.
[[nodiscard]] const std::array<EditorSpec, kEditorCount>& editorTable();

// The value a "zapisz" button sends for its editor's value, in the register's own encoding.
[[nodiscard]] std::uint8_t encodedValue(EditorKind kind, int editorValue);
// The value an editor shows for a register byte.
[[nodiscard]] int shownValue(EditorKind kind, std::uint8_t registerByte);

}  // namespace vorn::config
