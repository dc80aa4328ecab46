// The page "Porovnání": the two boxes, the table of the 32 registers and the buttons.

#include "pages/compare/CompareView.h"

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace vorn::pages {

using namespace vorn::ui;

namespace {

// The table's column indexes. They have to match the order of the header labels and the column
// count of 4 used in the loops.
enum Column { kNumber = 0, kName = 1, kLeft = 2, kRight = 3 };

QComboBox* makeChoice(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setFont(arialFont(12));
    // Keeps long entries, such as history file names, from driving the box's size hint.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

}  // namespace

// Builds the page with fixed coordinates; the widgets are children of the page, which deletes
// them. Nothing is connected here: the controller reaches the boxes and buttons through accessors
// and fills in the texts.
CompareView::CompareView(QWidget* parent) : QWidget(parent)
{
    makeLabel(this, "CompareLeftLabel", "Vlevo:", QRect(4, 10, 46, 18), arialFont(12));
    m_left = makeChoice(this, "CompareLeft", QRect(50, 6, 258, 24));
    makeLabel(this, "CompareRightLabel", "Vpravo:", QRect(316, 10, 50, 18), arialFont(12));
    m_right = makeChoice(this, "CompareRight", QRect(366, 6, 252, 24));

    // One row per register for the life of the page: row r is register r + 1. Rows are hidden but
    // never removed or sorted, and selectedRegister() depends on that.
    m_table = new QTableWidget(model::kRegisterCount, 4, this);
    m_table->setObjectName(QStringLiteral("CompareTable"));
    m_table->setGeometry(4, 36, 614, 318);
    m_table->setFont(arialFont(12));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("č."), QStringLiteral("Registr"), QStringLiteral("Vlevo"), QStringLiteral("Vpravo")});
    m_table->verticalHeader()->hide();
    // The row height comes from the vertical header even while it is hidden. At 18 pixels the 32
    // rows need 576, more than the table's 318, so it scrolls.
    m_table->verticalHeader()->setDefaultSectionSize(18);
    // Values reach the tool's block through the take and restore buttons, not by typing into a
    // cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // selectedRows() reports only rows selected in full, so selecting single cells would leave
    // selectedRegister() at 0.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setColumnWidth(kNumber, 34);
    m_table->setColumnWidth(kName, 180);
    // The two value columns share what the fixed ones leave: 614 - 34 - 180 = 400, less the frame
    // and the scroll bar, so somewhat under 200 each.
    m_table->horizontalHeader()->setSectionResizeMode(kLeft, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(kRight, QHeaderView::Stretch);
    // Each cell gets its item here, because item() returns null for a cell without one and
    // showRows() uses the result unchecked.
    for (int r = 0; r < model::kRegisterCount; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(c == kName ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            m_table->setItem(r, c, item);
        }
        // Written once, as the number belongs to the row; showRows() fills only the other three
        // columns.
        m_table->item(r, kNumber)->setText(QString::number(r + 1));
    }

    m_summary = makeLabel(this, "CompareSummary", "", QRect(4, 358, 480, 18), arialFont(12));
    m_onlyDiffering = new QCheckBox(QStringLiteral("jen rozdíly"), this);
    m_onlyDiffering->setObjectName(QStringLiteral("CompareOnlyDiffering"));
    m_onlyDiffering->setGeometry(498, 356, 120, 22);
    m_onlyDiffering->setFont(arialFont(12));
    m_onlyDiffering->setToolTip(QStringLiteral("Ukáže jen registry, které se liší."));
    m_takeDirection = makeLabel(this, "CompareTakeDirection", "", QRect(234, 380, 116, 30), arialFont(11));
    // The label has 116 pixels between the take buttons and the restore button, so a longer
    // direction text has to break into a second line.
    m_takeDirection->setWordWrap(true);
    m_takeOne = makeButton(this, "CompareTakeOne", "převzít", QRect(4, 380, 110, 30), arialFont(12));
    m_takeAll = makeButton(this, "CompareTakeAll", "převzít vše", QRect(118, 380, 110, 30), arialFont(12));
    m_restore = makeButton(this, "CompareRestore", "Obnovit", QRect(354, 380, 80, 30), arialFont(12));
    m_restore->setToolTip(QStringLiteral(
        "Vezme celou konfiguraci z vybrané historie do nastavení nástroje jako neodeslané změny. "
        "Do ŘJ se nic neodesílá."));
    m_read = makeButton(this, "CompareRead", "Načíst z ŘJ k porovnání", QRect(438, 380, 180, 30), arialFont(12));
    const QString takeTip = QStringLiteral(
        "Převezme hodnotu z druhého sloupce do nastavení nástroje (je-li jeden ze sloupců nástroj, "
        "jinak z pravého sloupce). Nic se neodesílá do ŘJ.");
    m_takeOne->setToolTip(takeTip);
    m_takeAll->setToolTip(takeTip);
    m_read->setToolTip(QStringLiteral("Načte konfiguraci z ŘJ jen do porovnání; nastavení nástroje se nemění."));
}

// Turns the row into a register number: row 0 gives 1, row 31 gives 32. That leaves 0 free to mean
// that nothing is selected.
int CompareView::selectedRegister() const
{
    const auto rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

// Rewrites the texts, tints and visibility of all rows in place, so the selection survives a
// refresh. Both arrays are indexed by register number minus 1, like the rows.
void CompareView::showRows(const std::array<model::ComparedRow, model::kRegisterCount>& rows,
                           const std::array<QString, model::kRegisterCount>& names)
{
    // The headings repeat the chosen entries' texts, so the boxes must already hold their final
    // choice when this is called.
    m_table->horizontalHeaderItem(kLeft)->setText(m_left->currentText());
    m_table->horizontalHeaderItem(kRight)->setText(m_right->currentText());
    for (int r = 0; r < model::kRegisterCount; ++r) {
        const model::ComparedRow& row = rows[static_cast<std::size_t>(r)];
        m_table->item(r, kName)->setText(names[static_cast<std::size_t>(r)]);
        m_table->item(r, kLeft)->setText(row.left);
        m_table->item(r, kRight)->setText(row.right);
        // An equal row gets an empty brush, which also removes the tint left from an earlier
        // comparison.
        const QBrush tint = row.mark == model::RegisterMark::Differs ? QBrush(colors::kDiffersFromUnit)
                            : row.mark == model::RegisterMark::Unknown ? QBrush(colors::kUnknownInUnit)
                                                                       : QBrush();
        for (int c = 0; c < 4; ++c)
            m_table->item(r, c)->setBackground(tint);
        // With the box ticked, rows marked Unknown are hidden along with the equal ones. The state
        // is set for each row every time, so unticking brings them back at the next refresh.
        m_table->setRowHidden(r, m_onlyDiffering->isChecked() && row.mark != model::RegisterMark::Differs);
    }
}

void CompareView::setTakeDirection(const QString& text) { m_takeDirection->setText(text); }
QString CompareView::takeDirection() const { return m_takeDirection->text(); }

void CompareView::setSummary(const QString& text) { m_summary->setText(text); }
QString CompareView::summary() const { return m_summary->text(); }

// Only announces the event and does not consume it: QWidget still has to handle it. The controller
// answers shown() by listing the sources again.
bool CompareView::event(QEvent* event)
{
    // Sent as the tab comes to the front, whether or not the window is on screen yet.
    if (event->type() == QEvent::ShowToParent)
        emit shown();
    return QWidget::event(event);
}

}  // namespace vorn::pages
