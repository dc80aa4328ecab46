/*
 * Flattens the TPS and regime groups into one compile-time table, which both lookups scan in
 * order.
 */
#include "ui/LayoutTables.h"

namespace vorn::ui {

namespace {
constexpr std::array<ZapiszRow, 19> buildZapisz()
{
    std::array<ZapiszRow, 19> rows{};
    // Runs on across both loops, so TPS rows come first; a twentieth row would stop compilation.
    std::size_t n = 0;
    for (const auto& tps : kTpsGroups)
        rows[n++] = tps.row;
    for (const auto& group : kRegimeGroups)
        for (const auto& row : group.rows)
            rows[n++] = row;
    return rows;
}
constexpr std::array<ZapiszRow, 19> kZapisz = buildZapisz();
}  // namespace

const std::array<ZapiszRow, 19>& zapiszButtons() { return kZapisz; }

// Null when nothing matches; otherwise points into the static table.
const ZapiszRow* findZapiszByButton(std::string_view button)
{
    for (const auto& row : kZapisz)
        if (row.button == button)
            return &row;
    return nullptr;
}

const ZapiszRow* findZapiszByEditor(std::string_view editor)
{
    for (const auto& row : kZapisz)
        if (row.editor == editor)
            return &row;
    return nullptr;
}

}  // namespace vorn::ui
