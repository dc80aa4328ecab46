/*
 * Flattens the slots chosen by registersSlots into one list of editor specs, each carrying what
 * RegistersController needs to connect a handler, a button and an Enter target. Position and speed
 * editors come from a single pass that derives kind, Max or Min and partner from the slot index.
 * The specs hold views of the names, so the text behind the register rows must outlive the list.
 */
#include "pages/registers/EditorTable.h"

#include "pages/registers/RegistersLayout.h"

namespace vorn::pages {

std::vector<EditorSpec> editorTable(model::RegisterTable registers)
{
    const RegistersSlots placed = registersSlots(registers);
    std::vector<EditorSpec> table;

    // The numeric edits lead from one to the next, the last one to the first TPS boundary (or,
    // without one, to the first "zapisz" there is).
    std::string_view afterNumeric;
    for (const model::RegisterRow* row : placed.tps)
        if (row && afterNumeric.empty())
            afterNumeric = row->editor;
    for (std::size_t i = 0; i < placed.numeric.size(); ++i) {
        // Entries here are never null, since registersSlots appends only rows it found; TPS and
        // regime slots can be.
        const model::RegisterRow& row = *placed.numeric[i];
        const std::string_view next = i + 1 < placed.numeric.size() ? placed.numeric[i + 1]->editor : afterNumeric;
        table.push_back({row.editor, EditorKind::Numeric, row.number, row.encoding, {}, next, {}, false});
    }

    // Each spin editor leads to its own "zapisz" button.
    for (const model::RegisterRow* row : placed.tps)
        if (row)
            table.push_back({row->editor, EditorKind::Tps, row->number, row->encoding, row->button, row->button, {}, false});
    for (const auto& group : placed.regime) {
        for (std::size_t r = 0; r < group.size(); ++r) {
            const model::RegisterRow* row = group[r];
            if (!row)
                continue;
            // The index is the RegimeRow itself: 0 and 1 are position limits, 2 and 3 speeds.
            const auto which = static_cast<RegimeRow>(r);
            const bool position = which == RegimeRow::DorMax || which == RegimeRow::DorMin;
            EditorSpec entry{row->editor, position ? EditorKind::Position : EditorKind::Speed, row->number,
                            row->encoding, row->button, row->button, {}, false};
            entry.isMax = which == RegimeRow::DorMax || which == RegimeRow::RychMax;
            if (position) {
                // DorMax in slot 0 looks up slot 1 and DorMin the reverse, within the same group.
                const model::RegisterRow* partner =
                    group[static_cast<std::size_t>(entry.isMax ? RegimeRow::DorMin : RegimeRow::DorMax)];
                if (partner)
                    entry.partner = partner->editor;
            }
            table.push_back(entry);
        }
    }
    return table;
}

}  // namespace vorn::pages
