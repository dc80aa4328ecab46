#pragma once
// The page "Lambda / TPS status" (TabSheet4): the emulation type, probe range, probe polarity and
// TPS direction as radio groups, the four emulation limits, "zapisz", "powróć" and RAM->EEPROM, and
// the emulation read-out group. The only code that knows these controls' object names.

#include "pages/lambda/LambdaLayout.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorn::pages {

class LambdaView : public QWidget {
    Q_OBJECT
public:
    struct Handles {
        // By emulation type (bit 2, bit 1 of LAMST): R00 "odcienta", R01 "stała", R10 "równoległa",
        // R11 "zmienna".
        std::array<QRadioButton*, 4> emulationType{};
        QRadioButton* range1V = nullptr;     // Typ1
        QRadioButton* range5V = nullptr;     // Typ5
        QRadioButton* normal = nullptr;      // TypNorm
        QRadioButton* inverted = nullptr;    // TypOpak
        QRadioButton* tpsRising = nullptr;   // Stoupajici
        QRadioButton* tpsFalling = nullptr;  // Klesajici
        // The emulation limits (the register table's rows of that role, in register order), their
        // registers and the labels beside them.
        std::array<QLineEdit*, kLimitCount> limits{};
        std::array<int, kLimitCount> limitRegisters{};
        std::array<QLabel*, kLimitCount> limitLabels{};
        QPushButton* save = nullptr;     // Button25 "zapisz"
        QPushButton* revert = nullptr;   // Button26 "powróć"
        QPushButton* store = nullptr;    // Button35 "RAM->EEPROM"
        QLabel* notice = nullptr;        // Nacteni1
        QPushButton* emulationIdle = nullptr;    // Button27
        QPushButton* emulationRaised = nullptr;  // Button32
        QLabel* emulationName = nullptr;         // EmText
        QLabel* emulationCode = nullptr;         // EmHex
    };

    explicit LambdaView(QWidget* parent = nullptr);
    [[nodiscard]] const Handles& handles() const { return m_handles; }

private:
    Handles m_handles;
};

}  // namespace vorn::pages
