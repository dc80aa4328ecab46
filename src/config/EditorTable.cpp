/*
 * Joins the window's layout lists with the register map and converts values between an editor and
 * its register byte. The first call of editorTable() runs buildTable(), and later calls return the
 * same array. A name the map lacks, a register number on which layout and map differ, or a
 * position editor without a partner throws std::logic_error, so a mismatch surfaces before an
 * editor can write to the wrong register.
 */
#include "config/EditorTable.h"

#include "model/ConfigBlock.h"
#include "ui/LayoutTables.h"

#include <stdexcept>

namespace vorn::config {

namespace {

const model::RegisterInfo& registerOf(std::string_view editor)
{
    const model::RegisterInfo* info = model::findRegister(editor);
    if (!info)
        throw std::logic_error("an editor without a register");
    return *info;
}

// The encoding is tested before the regime: a speed register that has a regime would otherwise
// become Position and, with no partner set for it, make buildTable() throw.
EditorKind spinKind(const model::RegisterInfo& info)
{
    if (info.encoding == model::Encoding::Speed)
        return EditorKind::Speed;
    return info.regime == model::Regime::None ? EditorKind::Tps : EditorKind::Position;
}

std::array<EditorSpec, kEditorCount> buildTable()
{
    std::array<EditorSpec, kEditorCount> table{};
    std::size_t n = 0;

    // The numeric edits lead from one to the next, the last one to the first TPS boundary.
    for (std::size_t i = 0; i < ui::kNumericEdits.size(); ++i) {
        const std::string_view name = ui::kNumericEdits[i].edit;
        const std::string_view next = i + 1 < ui::kNumericEdits.size() ? ui::kNumericEdits[i + 1].edit
                                                                       : ui::kTpsGroups.front().row.editor;
        table[n++] = {name, EditorKind::Numeric, registerOf(name).number, {}, next, {}, false};
    }

    // Each spin editor leads to its own "zapisz" button.
    for (const ui::ZapiszRow& row : ui::zapiszButtons()) {
        const model::RegisterInfo& info = registerOf(row.editor);
        if (info.number != row.registerNumber)
            throw std::logic_error("layout and register map disagree");
        EditorSpec desc{row.editor, spinKind(info), info.number, row.button, row.button, {}, false};
        for (const auto& group : ui::kRegimeGroups) {
            for (std::size_t r = 0; r < group.rows.size(); ++r) {
                if (group.rows[r].editor != row.editor)
                    continue;
                // The index within the group serves as the RegimeRow value, so the rows must stand
                // in the order of that enum. Only the two Dor rows name each other as partner.
                const auto which = static_cast<ui::RegimeRow>(r);
                desc.isMax = which == ui::RegimeRow::DorMax || which == ui::RegimeRow::RychMax;
                if (which == ui::RegimeRow::DorMax)
                    desc.partner = group.rows[static_cast<std::size_t>(ui::RegimeRow::DorMin)].editor;
                else if (which == ui::RegimeRow::DorMin)
                    desc.partner = group.rows[static_cast<std::size_t>(ui::RegimeRow::DorMax)].editor;
            }
        }
        if (desc.kind == EditorKind::Position && desc.partner.empty())
            throw std::logic_error("a position editor without its pair");
        table[n++] = desc;
    }
    return table;
}

}  // namespace

const std::array<EditorSpec, kEditorCount>& editorTable()
{
    // If buildTable() throws, the array stays uninitialised and the next call tries again.
    static const std::array<EditorSpec, kEditorCount> kTable = buildTable();
    return kTable;
}

std::uint8_t encodedValue(EditorKind kind, int editorValue)
{
    if (kind == EditorKind::Speed)
        return model::speedToByte(editorValue);
    // Keeps the low 8 bits without clamping: 300 becomes 44 and -1 becomes 255.
    return static_cast<std::uint8_t>(editorValue & 0xFF);
}

int shownValue(EditorKind kind, std::uint8_t registerByte)
{
    return kind == EditorKind::Speed ? model::speedFromByte(registerByte) : registerByte;
}

}  // namespace vorn::config
