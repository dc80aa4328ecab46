#pragma once
// The page "On board diagnostics" (TabSheet6): the unit's identity and history fields, its error
// counters by regime, the mileage to write into a service record, and the three buttons. The only
// code that knows these controls' object names (with DiagnosticsLayout.h, their table).

#include "model/DiagBlock.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn::pages {

class DiagnosticsView : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsView(QWidget* parent = nullptr);

    // The edit that shows a field of the record.
    [[nodiscard]] QLineEdit* field(model::DiagField field) const { return m_fields[static_cast<std::size_t>(field)]; }
    [[nodiscard]] QLineEdit* mileage() const { return m_mileage; }        // STacho
    [[nodiscard]] QLabel* notice() const { return m_notice; }             // NacteniDiag
    // Says the record shown is from before the unit changed it (DiagOutdated); hidden otherwise.
    [[nodiscard]] QLabel* outdatedNote() const { return m_outdated; }
    [[nodiscard]] QPushButton* readButton() const { return m_read; }      // Button28 "odczytanie "
    [[nodiscard]] QPushButton* clearButton() const { return m_clear; }    // Button33 "kasowanie błędów"
    [[nodiscard]] QPushButton* serviceButton() const { return m_service; }  // Button34 "zapis servisu"
    [[nodiscard]] QLineEdit* workshop() const { return m_workshop; }      // ReportWorkshop
    [[nodiscard]] QLineEdit* vehicle() const { return m_vehicle; }        // ReportVehicle
    [[nodiscard]] QPushButton* reportButton() const { return m_report; }  // ReportButton
    [[nodiscard]] QLabel* reportNotice() const { return m_reportNotice; } // ReportNotice
    [[nodiscard]] QLineEdit* reportNotes() const { return m_reportNotes; }   // ReportNotes
    [[nodiscard]] QPushButton* reportOpen() const { return m_reportOpen; }   // ReportOpen "Otevřít"

private:
    std::array<QLineEdit*, model::kDiagFieldCount> m_fields{};
    QLineEdit* m_mileage = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_outdated = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_service = nullptr;
    QLineEdit* m_workshop = nullptr;
    QLineEdit* m_vehicle = nullptr;
    QPushButton* m_report = nullptr;
    QLabel* m_reportNotice = nullptr;
    QLineEdit* m_reportNotes = nullptr;
    QPushButton* m_reportOpen = nullptr;
};

}  // namespace vorn::pages
