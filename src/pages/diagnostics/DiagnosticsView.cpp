// The page "On board diagnostics": the unit's own record, its error counters and the service record.

#include "pages/diagnostics/DiagnosticsView.h"

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "pages/diagnostics/DiagnosticsLayout.h"
#include "ui/WidgetKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vorn::pages {

using namespace vorn::ui;

namespace {
// A label of 100, a gap of 4 and an edit of 90 take 194 of each 208-wide column step, which leaves
// 14 between columns. The third column ends at 8 + 2 * 208 + 194 = 618, flush with the right edge
// of the error group (8 + 610). The third row ends at 10 + 2 * 30 + 23 = 93, above that group's
// top at 104, so a fourth row would run into it.
constexpr int kColumnLeft = 8;
constexpr int kColumnStep = 208;
constexpr int kRowTop = 10;
constexpr int kRowStep = 30;
constexpr QSize kFieldLabel{100, 23};
constexpr QSize kFieldEdit{90, 23};
constexpr QSize kCounterEdit{121, 23};

// Every value of this page is read from the unit; only the mileage may be typed.
QLineEdit* makeValue(QWidget* parent, model::DiagField field, const QRect& geometry, const QFont& font)
{
    QLineEdit* value = makeEdit(parent, diagControl(field), "0", geometry, font);
    // Read-only stops typing, but code can still set the text, which is how a read record gets
    // into these edits.
    if (field != kMileageField) {
        value->setReadOnly(true);
        QPalette palette = value->palette();
        palette.setColor(QPalette::Base, colors::kReadOnlyValue);
        value->setPalette(palette);
    }
    return value;
}
}  // namespace

DiagnosticsView::DiagnosticsView(QWidget* parent) : QWidget(parent)
{
    QWidget* page = this;
    const QFont font = arialFont(12);
    // One index walks two tables: caption i goes to place i, so their orders must match. For i = 4
    // the place is {1, 1}, giving left 8 + 208 = 216 and top 10 + 30 = 40, with the edit at x =
    // 320.
    for (std::size_t i = 0; i < model::kDiagFieldCaptions.size(); ++i) {
        const model::DiagFieldCaption& field = model::kDiagFieldCaptions[i];
        const int left = kColumnLeft + kDiagFieldPlaces[i].column * kColumnStep;
        const int top = kRowTop + kDiagFieldPlaces[i].row * kRowStep;
        makeLabel(page, std::string(diagControl(field.field)) + "Caption", field.caption,
                  QRect(QPoint(left, top), kFieldLabel), font);
        // The slot is the field's enum value, not the loop index, because field() looks edits up
        // by that value.
        m_fields[static_cast<std::size_t>(field.field)] =
            makeValue(page, field.field, QRect(QPoint(left + kFieldLabel.width() + 4, top), kFieldEdit), font);
    }

    QGroupBox* errors = makeGroup(page, "GroupBox17", model::kDiagErrorGroupCaption, QRect(8, 104, 610, 176), font);
    QGroupBox* regimes = makeGroup(errors, "DiagRegimeGroup", "", QRect(10, 22, 196, 144), font);
    QGroupBox* rich = makeGroup(errors, "DiagRichGroup", model::kDiagRichCaption, QRect(214, 22, 190, 144), font);
    QGroupBox* lean = makeGroup(errors, "DiagLeanGroup", model::kDiagLeanCaption, QRect(412, 22, 190, 144), font);
    // Captions and counters sit in three separate groups and line up only because the groups share
    // the same y and each row uses the same top in all of them. Row r = 3 starts at 22 + 87 = 109
    // and ends at 132, inside the height of 144.
    for (std::size_t r = 0; r < kDiagErrorRowCaptions.size(); ++r) {
        const auto& row = kDiagErrorRowCaptions[r];
        const int top = 22 + static_cast<int>(r) * 29;
        const model::DiagField richField = model::counterField(row.rich);
        const model::DiagField leanField = model::counterField(row.lean);
        // The caption serves both counters of the row but takes its object name from the rich one.
        makeLabel(regimes, std::string(diagControl(richField)) + "Caption", row.caption, QRect(12, top, 176, 23), font);
        m_fields[static_cast<std::size_t>(richField)] = makeValue(rich, richField, QRect(QPoint(34, top), kCounterEdit), font);
        m_fields[static_cast<std::size_t>(leanField)] = makeValue(lean, leanField, QRect(QPoint(34, top), kCounterEdit), font);
    }

    m_notice = makeNotice(page, "NacteniDiag", QRect(8, 292, 200, 18), arialFont(13, true), Qt::AlignLeft | Qt::AlignVCenter);
    std::array<QPushButton*, kDiagButtons.size()> buttons{};
    for (std::size_t b = 0; b < kDiagButtons.size(); ++b)
        buttons[b] = makeButton(page, kDiagButtons[b][0], kDiagButtons[b][1],
                                QRect(8 + static_cast<int>(b) * 158, 316, 150, 27), font);
    // These indexes rely on the order of kDiagButtons. Reordering that table without changing them
    // would give the accessors the wrong buttons.
    m_clear = buttons[0];
    m_read = buttons[1];
    m_service = buttons[2];
    // A second pointer to an edit already held in m_fields, so it has to be taken after the loops
    // that fill the array.
    m_mileage = field(kMileageField);

    // The customer report: the workshop's and the vehicle's lines, and the button that prints it.
    makeLabel(page, "ReportWorkshopCaption", "dílna", QRect(8, 348, 60, 23), font);
    m_workshop = makeEdit(page, "ReportWorkshop", "", QRect(72, 348, 300, 23), font);
    makeLabel(page, "ReportVehicleCaption", "vozidlo", QRect(8, 374, 60, 23), font);
    m_vehicle = makeEdit(page, "ReportVehicle", "", QRect(72, 374, 300, 23), font);
    makeLabel(page, "ReportNotesCaption", "poznámka", QRect(8, 400, 64, 23), font);
    m_reportNotes = makeEdit(page, "ReportNotes", "", QRect(72, 400, 546, 23), font);
    m_report = makeButton(page, "ReportButton", "Servisní protokol (PDF)", QRect(384, 347, 234, 25), font);
    m_reportOpen = makeButton(page, "ReportOpen", "Otevřít", QRect(384, 374, 234, 23), font);
    // There is nothing to open yet; ReportController::writeReport enables the button after its
    // first success.
    m_reportOpen->setEnabled(false);
    m_reportOpen->setToolTip(QStringLiteral("Otevře poslední protokol v prohlížeči PDF."));
    m_reportNotice = makeLabel(page, "ReportNotice", "", QRect(216, 292, 402, 18), font);

    // Beside the three buttons, in two lines.
    m_outdated = makeLabel(page, "DiagOutdated", "", QRect(480, 313, 138, 34), arialFont(12, true),
                           Qt::AlignLeft | Qt::AlignVCenter);
    // Wrapping lets a longer note use the label's height of 34. The label starts at 480, just
    // right of the last button's end at 324 + 150 = 474.
    m_outdated->setWordWrap(true);
    QPalette outdated = m_outdated->palette();
    outdated.setColor(QPalette::WindowText, colors::kRed);
    m_outdated->setPalette(outdated);
    m_outdated->hide();
}

}  // namespace vorn::pages
