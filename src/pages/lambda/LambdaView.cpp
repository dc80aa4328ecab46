// The page "Lambda / TPS status": lambda and TPS behaviour, the emulation limits and the emulation
// read-out.

#include "pages/lambda/LambdaView.h"

#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vorn::pages {

using namespace vorn::ui;

namespace {
// Where each radio group lies, in the order of kRadioGroups.
constexpr std::array<QRect, 4> kRadioGroupRects{{
    {8, 8, 200, 132},    // emulation type: top left
    {8, 150, 180, 80},   // probe type: bottom row, left
    {196, 150, 200, 80}, // lambda: bottom row, middle
    {8, 240, 180, 80},   // TPS: under the probe type
}};
// Inside a group the buttons start 24 pixels down and follow every 26, each 22 high. Four of them
// have tops 24, 50, 76 and 102 and end at 124, which fits the 132 of the tallest group; two end at
// 72, within the 80 of the others.
constexpr int kRadioTop = 24;
constexpr int kRadioStep = 26;
}  // namespace

LambdaView::LambdaView(QWidget* parent) : QWidget(parent)
{
    QWidget* page = this;
    const QFont font = arialFont(12);
    // The index pairs each group's description with its rectangle, so reordering kRadioGroups
    // means reordering kRadioGroupRects as well.
    for (std::size_t g = 0; g < kRadioGroups.size(); ++g) {
        const auto& desc = kRadioGroups[g];
        const QRect area = kRadioGroupRects[g];
        QGroupBox* group = makeGroup(page, desc.group, desc.caption, area, font);
        int top = kRadioTop;
        for (const RadioSpec& radio : desc.radios) {
            // Padding entries are passed over before top advances, so they leave no gap.
            if (radio.radio.empty())
                continue;
            makeRadio(group, radio.radio, radio.caption, QRect(12, top, area.width() - 20, 22), font);
            top += kRadioStep;
        }
    }

    // Emulation limits, disabled until an emulation type that uses them is chosen.
    std::size_t limit = 0;
    // limit counts only the rows with the emulation-limit role and ties together the label, the
    // edit and the register number at one index. The label and handle arrays are sized by
    // countWithRole for the same role, which keeps limit within them.
    for (const model::RegisterRow& row : model::registers()) {
        if (row.role != model::Role::EmulationLimit)
            continue;
        const auto& desc = kLimitLabels[limit];
        // The edits stand at tops 14, 44, 74 and 104, their labels level with them.
        const int top = 14 + static_cast<int>(limit) * 30;
        QLineEdit* edit = makeEdit(page, row.editor, "0", QRect(224, top, 60, 24), font);
        edit->setEnabled(false);
        makeLabel(page, desc.label, desc.caption, QRect(292, top, 160, 24), font);
        m_handles.limits[limit] = edit;
        m_handles.limitRegisters[limit] = row.number;
        ++limit;
    }

    makeButton(page, "Button25", "zapisz", QRect(470, 12, 140, 30), font);
    makeButton(page, "Button26", "powróć", QRect(470, 50, 140, 30), font);
    makeButton(page, "Button35", "RAM->EEPROM", QRect(470, 88, 140, 30), font);
    makeNotice(page, "Nacteni1", QRect(458, 124, 164, 22), arialFont(16, true));

    QGroupBox* readout = makeGroup(page, "GroupBox16", "odczyt zachowania lambdy", QRect(404, 150, 214, 232), font);
    makeButton(readout, "Button27", "bieg jałowy", QRect(13, 26, 187, 39), font);
    makeButton(readout, "Button32", "obciążenie", QRect(13, 74, 187, 39), font);
    QLabel* name = makeLabel(readout, "EmText", "", QRect(13, 124, 187, 58), arialFont(16, true),
                             Qt::AlignLeft | Qt::AlignTop);
    name->setWordWrap(true);
    makeLabel(readout, "EmHex", "", QRect(13, 190, 187, 24), arialFont(16, true));

    // The type of the handle selects the widget class, so a control is found only if both its
    // object name and its class match; otherwise the handle becomes null. The search goes through
    // nested children too, which is how the buttons inside the group boxes are reached. It must
    // run after all the controls exist.
    const auto named = [this]<typename T>(T*& slot, std::string_view name) { slot = findChild<T*>(text(name)); };
    Handles& h = m_handles;
    // The index is the type number taken from LAMST, not the order on screen, where R10 stands
    // second. For example, LAMST 0x04 gives (4 >> 1) & 3 = 2, which has to be R10.
    named(h.emulationType[0], "R00");
    named(h.emulationType[1], "R01");
    named(h.emulationType[2], "R10");
    named(h.emulationType[3], "R11");
    named(h.range1V, "Typ1");
    named(h.range5V, "Typ5");
    named(h.normal, "TypNorm");
    named(h.inverted, "TypOpak");
    named(h.tpsRising, "Stoupajici");
    named(h.tpsFalling, "Klesajici");
    for (std::size_t i = 0; i < kLimitLabels.size(); ++i)
        named(h.limitLabels[i], kLimitLabels[i].label);
    named(h.save, "Button25");
    named(h.revert, "Button26");
    named(h.store, "Button35");
    named(h.notice, "Nacteni1");
    named(h.emulationIdle, "Button27");
    named(h.emulationRaised, "Button32");
    named(h.emulationName, "EmText");
    named(h.emulationCode, "EmHex");
}

}  // namespace vorn::pages
