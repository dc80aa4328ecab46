#pragma once
// The page "Kalibrace" (TabSheet9): three guided procedures (the TPS, the stepper windows, the
// probe test), each on its own tab with its start button, its settings and its result beside the
// current values, and above them the step the technician is asked to do, its progress and
// "Zrušit". The only code that knows these controls' object names.

#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace vorn::pages {

class CalibrationView : public QWidget {
    Q_OBJECT
public:
    // Rows of the TPS table: the three boundaries and the direction.
    static constexpr int kTpsRows = 4;
    // Rows of the probe table.
    enum ProbeRow { kLowest, kHighest, kSwitching, kRichShare, kLeanToRich, kRichToLean, kRatio, kProbeRows };
    // Columns of the tables.
    enum TpsColumn { kTpsName, kTpsNow, kTpsProposed, kTpsTake, kTpsColumns };
    enum WindowColumn { kWinRegime, kWinNow, kWinSeen, kWinTypical, kWinSwitches, kWinProposed, kWinTake, kWinColumns };
    enum ProbeColumn { kProbeName, kProbeValue, kProbeLimit, kProbeVerdict, kProbeColumns };

    struct Handles {
        QLabel* instruction = nullptr;    // CalInstruction: what to do now
        QProgressBar* progress = nullptr; // CalProgress
        QLabel* message = nullptr;        // CalMessage: done, cancelled or refused, and why
        QPushButton* cancel = nullptr;    // CalCancel "Zrušit"
        QTabWidget* procedures = nullptr; // CalProcedures

        QPushButton* tpsStart = nullptr;               // CalTpsStart
        std::array<QSpinBox*, 3> tpsFractions{};       // CalTpsFraction1..3, per cent of the travel
        QLabel* tpsMeasured = nullptr;                 // CalTpsMeasured
        QTableWidget* tpsTable = nullptr;              // CalTpsTable
        std::array<QPushButton*, kTpsRows> tpsTake{};  // CalTpsTake1..4
        QPushButton* tpsTakeAll = nullptr;             // CalTpsTakeAll

        QPushButton* windowStart = nullptr;            // CalWindowStart
        QSpinBox* windowMargin = nullptr;              // CalWindowMargin, steps
        QTableWidget* windowTable = nullptr;           // CalWindowTable
        std::array<QPushButton*, 4> windowTake{};      // CalWindowTake1..4, by regime
        QPushButton* windowTakeAll = nullptr;          // CalWindowTakeAll

        QPushButton* probeStart = nullptr;             // CalProbeStart
        QLabel* probeResolution = nullptr;             // CalProbeResolution
        QTableWidget* probeTable = nullptr;            // CalProbeTable
        QLabel* probeVerdict = nullptr;                // CalProbeVerdict
    };

    explicit CalibrationView(QWidget* parent = nullptr);
    [[nodiscard]] const Handles& handles() const { return m_handles; }

    // One cell's text (and, for a verdict, its tint: good green, bad red, none plain).
    enum class Tint { None, Good, Bad };
    static void setCell(QTableWidget* table, int row, int column, const QString& text, Tint tint = Tint::None);
    [[nodiscard]] static QString cell(const QTableWidget* table, int row, int column);

private:
    Handles m_handles;
};

}  // namespace vorn::pages
