#pragma once
// The page "Nastawienia" (TabSheet1): the register editors with their "zapisz" buttons, built from
// a register table; the live values with their small bars and markers; the regime and TPS groups;
// the unit commands; the status bytes. The only code that knows these controls' object names: the
// controller gets typed handles.

#include "model/Registers.h"
#include "pages/registers/EditorTable.h"

#include <QWidget>

#include <array>
#include <map>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn::ui {
class Gauge;
class Marker;
class RegisterSpin;
}  // namespace vorn::ui

namespace vorn::pages {

class RegistersView : public QWidget {
    Q_OBJECT
public:
    // One register editor and what belongs to it.
    struct Editor {
        EditorSpec entry;
        QLineEdit* edit = nullptr;      // numeric edits
        ui::RegisterSpin* spin = nullptr;       // spin editors
        ui::RegisterSpin* partner = nullptr;    // position editors: the other limit of the pair, if any
        QPushButton* button = nullptr;  // spin editors: "zapisz", if any
        QWidget* enterTarget = nullptr; // where Enter sends the focus
    };

    // The live values of " Aktualní " and the markers over its bars.
    struct Live {
        QLineEdit* lambda = nullptr;
        QLineEdit* tps = nullptr;
        QLineEdit* position = nullptr;
        ui::Gauge* lambdaBar = nullptr;  // lambdaCG1
        ui::Gauge* tpsBar = nullptr;     // TPSCG
        ui::Marker* lambdaMarker = nullptr;               // HraniceLambdaL
        std::array<ui::Marker*, 3> tpsMarkers{};          // TPS1L..TPS3L
    };

    // The registers' editors come from the table, which must outlive the view.
    explicit RegistersView(model::RegisterTable registers, QWidget* parent = nullptr);

    [[nodiscard]] model::RegisterTable registers() const { return m_registers; }
    [[nodiscard]] const std::vector<Editor>& editors() const { return m_editors; }
    [[nodiscard]] const Live& live() const { return m_live; }
    // The regime groups, in regime order (idle, small, large, maximum load).
    [[nodiscard]] const std::array<QGroupBox*, model::kRegimeCount>& regimeGroups() const { return m_regimeGroups; }
    // The label of a status row (STAVJ, TPSST, LAMST); nullptr for any other register.
    [[nodiscard]] QLabel* statusLabel(int registerNumber) const;
    // "dane naczytane".
    [[nodiscard]] QLabel* notice() const { return m_notice; }

    // The unit commands: Button1 send, Button2 read, Button3 end, Button4 RAM->EEPROM, Button5
    // factory reset, Button6 EEPROM->RAM.
    [[nodiscard]] QPushButton* sendButton() const { return m_commands[0]; }
    [[nodiscard]] QPushButton* readButton() const { return m_commands[1]; }
    [[nodiscard]] QPushButton* endButton() const { return m_commands[2]; }
    [[nodiscard]] QPushButton* storeButton() const { return m_commands[3]; }
    [[nodiscard]] QPushButton* factoryResetButton() const { return m_commands[4]; }
    [[nodiscard]] QPushButton* loadFromEepromButton() const { return m_commands[5]; }

private:
    void build();
    void setTabOrder();
    void collectHandles();
    template <typename T>
    [[nodiscard]] T* named(std::string_view name) const;

    model::RegisterTable m_registers;
    std::vector<Editor> m_editors;
    Live m_live;
    std::array<QGroupBox*, model::kRegimeCount> m_regimeGroups{};
    std::map<int, QLabel*> m_statusLabels;
    std::array<QPushButton*, 6> m_commands{};
    QLabel* m_notice = nullptr;
};

}  // namespace vorn::pages
