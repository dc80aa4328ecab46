#include "pages/diag/DiagnosticsPage.h"

#include "link/Frames.h"
#include "model/ServiceRecord.h"

#include <QLabel>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>

namespace vorn::pages {

namespace {

const QString kQuestionCaption = QStringLiteral("Attention !!!");
const QString kQuestionText = QStringLiteral("Czy zmienić przebieg ?");

}  // namespace

DiagnosticsPage::DiagnosticsPage(model::ToolState& state, link::LinkEngine& engine, ui::TForm2& form,
                                 link::TimerFactory& timers, const link::Clock& clock)
    : m_state(state), m_engine(engine), m_form(form), m_clock(clock)
{
    m_tNacDiag = timers.createTimer(kNoticeMs, link::TimerKind::SingleShot, link::TimerPrecision::Coarse);
    m_tNacDiag->onFired = [this] { TNacDiagTimer(); };

    m_sTacho = form.edit("STacho");
    m_nacteniDiag = form.label("NacteniDiag");
    Q_ASSERT(m_sTacho && m_nacteniDiag);

    const auto onClick = [this, &form](const char* name, void (DiagnosticsPage::*handler)()) {
        QPushButton* button = form.button(name);
        Q_ASSERT(button);
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick("Button28", &DiagnosticsPage::Button28Click);
    onClick("Button33", &DiagnosticsPage::Button33Click);
    onClick("Button34", &DiagnosticsPage::Button34Click);
    connect(m_sTacho, &QLineEdit::textChanged, this, &DiagnosticsPage::STachoChange);
}

DiagnosticsPage::~DiagnosticsPage() = default;

QLineEdit* DiagnosticsPage::field(std::string_view name) const
{
    return m_form.edit(QLatin1StringView(name.data(), static_cast<qsizetype>(name.size())));
}

// ---------------------------------------------------------------------------------------------
// Reading the record

void DiagnosticsPage::Button28Click()
{
    // Whatever the unit reports now is the vehicle's mileage until the technician types another.
    m_state.mileageEdited = false;
    m_engine.readDiagnostics();
}

void DiagnosticsPage::onDiagnosticsReply(const std::array<std::uint8_t, model::kDiagBlockSize>& reply)
{
    if (!model::isAcceptableDiagBlock(reply))
        return;
    // A running timer keeps its period: a second record within the two seconds does not make the
    // notice stay longer.
    m_tNacDiag->start();
    m_nacteniDiag->setVisible(true);
    ShowDiagBlock(reply);
}

bool DiagnosticsPage::ShowDiagBlock(std::span<const std::uint8_t> reply)
{
    const std::optional<model::DiagRecord> record = model::decodeDiagBlock(reply);
    if (!record)
        return false;
    for (const model::DiagFieldText& f : model::diagFieldTexts(*record)) {
        QLineEdit* edit = field(f.control);
        Q_ASSERT(edit);
        if (!edit)
            continue;
        const QString text = QString::fromStdString(f.text);
        if (edit == m_sTacho) {
            // A mileage read from the unit is not the technician's edit.
            const QScopedValueRollback ignore(m_ignoreMileageChange, true);
            m_state.mileage = record->mileage;
            edit->setText(text);
        } else {
            edit->setText(text);
        }
    }
    return true;
}

void DiagnosticsPage::TNacDiagTimer()
{
    m_tNacDiag->stop();
    m_nacteniDiag->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Error counters

void DiagnosticsPage::Button33Click()
{
    // The counters on the page stay as they are; the next read shows what the unit has now.
    m_engine.sendCommand(link::cmd::ClearErrors);
}

// ---------------------------------------------------------------------------------------------
// Mileage and service record

void DiagnosticsPage::STachoChange(const QString& text)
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
        m_form.dialogs().beep();
    m_state.mileage = value;
    m_state.mileageEdited = model::mileageEditedAfter(m_state.mileageEdited, value);
}

void DiagnosticsPage::Button34Click()
{
    if (!m_state.mileageEdited && !m_form.dialogs().question(kQuestionCaption, kQuestionText)) {
        m_sTacho->setFocus(Qt::OtherFocusReason);
        return;
    }
    const link::CivilDate today = m_clock.today();
    const model::ServiceDate date{static_cast<std::uint16_t>(today.year), static_cast<std::uint16_t>(today.month),
                                  static_cast<std::uint16_t>(today.day)};
    // The engine stops the poll and any waiting second stage, paces the seven frames with 50 ms of
    // silence between them and resumes polling after the last.
    m_engine.writeServiceRecord(model::serviceRecordValues(date, m_state.mileage));
}

}  // namespace vorn::pages
