#pragma once
// The page "Porovnání" (TabSheet7): two configurations side by side, register by register, each
// column chosen in a box above it, the rows that differ tinted, and the buttons that take the other
// column's values into the tool's block or read the unit's configuration for this page only.
// The only code that knows these controls' object names.

#include "model/Comparison.h"

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vorn::pages {

class CompareView : public QWidget {
    Q_OBJECT
public:
    explicit CompareView(QWidget* parent = nullptr);

    [[nodiscard]] QComboBox* leftChoice() const { return m_left; }    // CompareLeft
    [[nodiscard]] QComboBox* rightChoice() const { return m_right; }  // CompareRight
    [[nodiscard]] QTableWidget* table() const { return m_table; }     // CompareTable
    [[nodiscard]] QPushButton* takeOneButton() const { return m_takeOne; }  // CompareTakeOne
    [[nodiscard]] QPushButton* takeAllButton() const { return m_takeAll; }  // CompareTakeAll
    [[nodiscard]] QPushButton* readButton() const { return m_read; }        // CompareRead
    // "Obnovit": the history entry of the other column, whole, into the tool's block.
    [[nodiscard]] QPushButton* restoreButton() const { return m_restore; }  // CompareRestore
    // "jen rozdíly": only the registers that differ are listed.
    [[nodiscard]] QCheckBox* onlyDifferingBox() const { return m_onlyDiffering; }  // CompareOnlyDiffering

    // The register a technician picked in the table (1..32), or 0 when none.
    [[nodiscard]] int selectedRegister() const;

    // The rows with the registers' names; the values' column titles follow the boxes.
    void showRows(const std::array<model::ComparedRow, model::kRegisterCount>& rows,
                  const std::array<QString, model::kRegisterCount>& names);
    // A line under the table: how many registers differ, or what went wrong.
    void setSummary(const QString& text);
    [[nodiscard]] QString summary() const;
    // Which way "převzít" copies, beside the buttons (CompareTakeDirection).
    void setTakeDirection(const QString& text);
    [[nodiscard]] QString takeDirection() const;

signals:
    // The page came to the front: the files it offers may have changed.
    void shown();

protected:
    bool event(QEvent* event) override;

private:
    QComboBox* m_left = nullptr;
    QComboBox* m_right = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_takeOne = nullptr;
    QPushButton* m_takeAll = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_restore = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_takeDirection = nullptr;
    QCheckBox* m_onlyDiffering = nullptr;
};

}  // namespace vorn::pages
