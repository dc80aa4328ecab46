#include "pages/diagnostics/DiagnosticsController.h"

#include "link/Frames.h"
#include "model/ServiceRecord.h"
#include "ui/MainWindow.h"

#include <QLabel>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorn::pages {

namespace {

const QString kQuestionCaption = QStringLiteral("Attention !!!");
const QString kQuestionText = QStringLiteral("Czy zmienić przebieg ?");

}  // namespace

DiagnosticsController::DiagnosticsController(DiagnosticsView& view, const PageContext& page)
    : m_view(view),
      m_document(page.document),
      m_engine(page.engine),
      m_page(page),
      m_clock(page.clock),
      m_tNacDiag(page.timers, view.notice())
{
    m_sTacho = view.mileage();
    m_nacteniDiag = view.notice();
    if (!m_sTacho || !m_nacteniDiag || !view.outdatedNote() || !view.readButton() || !view.clearButton() || !view.serviceButton())
        throw std::logic_error("the diagnostics page lacks a control");
    for (std::size_t i = 0; i < model::kDiagFieldCount; ++i)
        if (!view.field(static_cast<model::DiagField>(i)))
            throw std::logic_error("the diagnostics page lacks the field " + std::to_string(i));

    connect(view.readButton(), &QPushButton::clicked, this, &DiagnosticsController::Button28Click);
    connect(view.clearButton(), &QPushButton::clicked, this, &DiagnosticsController::Button33Click);
    connect(view.serviceButton(), &QPushButton::clicked, this, &DiagnosticsController::Button34Click);
    connect(m_sTacho, &QLineEdit::textChanged, this, &DiagnosticsController::STachoChange);
}

DiagnosticsController::~DiagnosticsController() = default;

// ---------------------------------------------------------------------------------------------
// Reading the record

void DiagnosticsController::Button28Click()
{
    // Whatever the unit reports now is the vehicle's mileage until the technician types another.
    m_mileageEdited = false;
    m_engine.readDiagnostics();
}

void DiagnosticsController::onDiagnosticsReply(const std::array<std::uint8_t, model::kDiagBlockSize>& reply)
{
    if (!model::isAcceptableDiagBlock(reply))
        return;
    // A running timer keeps its period: a second record within the two seconds does not make the
    // notice stay longer.
    m_tNacDiag.show();
    ShowDiagBlock(reply);
}

void DiagnosticsController::markRecordOutdated(RecordChange change)
{
    m_document.diagRecordOutdated(change);
    m_view.outdatedNote()->setText(change == RecordChange::ErrorsCleared
                                       ? QStringLiteral("po smazání — načtěte znovu")
                                       : QStringLiteral("po zápisu — načtěte znovu"));
    m_view.outdatedNote()->show();
    setRecordFieldsCurrent(false);
}

bool DiagnosticsController::recordOutdated() const { return m_document.diagnostics().outdatedBy.has_value(); }

void DiagnosticsController::setRecordFieldsCurrent(bool current)
{
    for (std::size_t i = 0; i < model::kDiagFieldCount; ++i)
        if (QLineEdit* edit = m_view.field(static_cast<model::DiagField>(i)); edit != m_sTacho)
            edit->setEnabled(current);
}

bool DiagnosticsController::ShowDiagBlock(std::span<const std::uint8_t> reply)
{
    const std::optional<model::DiagRecord> record = model::decodeDiagBlock(reply);
    if (!record)
        return false;
    m_document.takeDiagRecord(*record);
    m_view.outdatedNote()->hide();
    setRecordFieldsCurrent(true);
    for (const model::DiagFieldText& f : model::diagFieldTexts(*record)) {
        // Every field a record names is on the page (checked when the page was wired).
        QLineEdit* edit = m_view.field(f.field);
        const QString text = QString::fromStdString(f.text);
        if (edit == m_sTacho) {
            // A mileage read from the unit is not the technician's edit.
            const QScopedValueRollback ignore(m_ignoreMileageChange, true);
            m_mileage = record->mileage;
            edit->setText(text);
        } else {
            edit->setText(text);
        }
    }
    return true;
}

void DiagnosticsController::TNacDiagTimer() { m_tNacDiag.expire(); }

// ---------------------------------------------------------------------------------------------
// Error counters

void DiagnosticsController::Button33Click()
{
    // The counters on the page stay as they are; the next read shows what the unit has now.
    m_engine.sendCommand(link::cmd::ClearErrors);
}

// ---------------------------------------------------------------------------------------------
// Mileage and service record

void DiagnosticsController::STachoChange(const QString& text)
{
    if (m_ignoreMileageChange)
        return;
    const model::MileageText parsed = model::parseMileageText(text.toStdString());
    std::int32_t value = parsed.value;
    std::optional<QString> replacement;
    if (parsed.replacement)
        replacement = QString::fromStdString(*parsed.replacement);
    // The unit stores three bytes: a larger number would reach it as another mileage than the one
    // on the page, so the edit keeps the largest the unit can hold, as every numeric edit of this
    // tool keeps its own upper limit.
    if (value > kMaxMileage) {
        value = kMaxMileage;
        replacement = QString::number(kMaxMileage);
    }
    if (replacement)
        m_sTacho->setText(*replacement);  // runs this handler again with the new text
    if (parsed.beep)
        m_page.dialogs().beep();
    m_mileage = value;
    m_mileageEdited = model::mileageEditedAfter(m_mileageEdited, value);
}

void DiagnosticsController::Button34Click()
{
    if (!m_mileageEdited && !m_page.dialogs().question(kQuestionCaption, kQuestionText)) {
        m_sTacho->setFocus(Qt::OtherFocusReason);
        return;
    }
    const model::CivilDate today = m_clock.today();
    const model::ServiceDate date{static_cast<std::uint16_t>(today.year), static_cast<std::uint16_t>(today.month),
                                  static_cast<std::uint16_t>(today.day)};
    // The engine stops the poll and any waiting second stage, paces the seven frames with 50 ms of
    // silence between them and resumes polling after the last.
    m_engine.writeServiceRecord(model::serviceRecordValues(date, m_mileage));
}

}  // namespace vorn::pages
