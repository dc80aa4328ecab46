#pragma once
// The page "On board diagnostics": reading the unit's on-board record into the page, clearing its
// error counters, and writing a service record (today's date and the mileage) into it.

#include "link/Clock.h"
#include "link/LinkEngine.h"
#include "link/Timer.h"
#include "model/DiagBlock.h"
#include "model/ToolState.h"
#include "ui/TForm2.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class QLabel;
class QLineEdit;

namespace vorn::pages {

class DiagnosticsPage : public QObject {
    Q_OBJECT
public:
    // How long the "dane naczytane" notice stays after an accepted record.
    static constexpr int kNoticeMs = 2000;
    // The unit keeps the mileage in three bytes; the edit holds nothing it could not store.
    static constexpr std::int32_t kMaxMileage = 0xFFFFFF;

    DiagnosticsPage(model::ToolState& state, link::LinkEngine& engine, ui::TForm2& form,
                    link::TimerFactory& timers, const link::Clock& clock);
    ~DiagnosticsPage() override;
    DiagnosticsPage(const DiagnosticsPage&) = delete;
    DiagnosticsPage& operator=(const DiagnosticsPage&) = delete;

    // "odczytanie ": asks the unit for its record. The mileage counts as not typed from now on.
    void Button28Click();
    // "kasowanie błędów": the unit clears its error counters; the page is not read again.
    void Button33Click();
    // "zapis servisu": the service record, after a question unless the mileage was typed since the
    // last read.
    void Button34Click();
    // Every change of the mileage edit's text, typing included.
    void STachoChange(const QString& text);
    // The notice timer: hides "dane naczytane".
    void TNacDiagTimer();

    // An accepted diagnostics reply (LinkEvents::diagnostics): the notice, then the page.
    void onDiagnosticsReply(const std::array<std::uint8_t, model::kDiagBlockSize>& reply);
    // Fills every field of the page from a 34-byte record. Bytes that are not a record change
    // nothing; the result says whether they were one.
    bool ShowDiagBlock(std::span<const std::uint8_t> reply);

    [[nodiscard]] bool noticeTimerRunning() const { return m_tNacDiag->isActive(); }

private:
    [[nodiscard]] QLineEdit* field(std::string_view name) const;

    model::ToolState& m_state;
    link::LinkEngine& m_engine;
    ui::TForm2& m_form;
    const link::Clock& m_clock;
    std::unique_ptr<link::Timer> m_tNacDiag;

    QLineEdit* m_sTacho = nullptr;
    QLabel* m_nacteniDiag = nullptr;
    // While the page writes a read mileage into STacho, its change handler does nothing.
    bool m_ignoreMileageChange = false;
};

}  // namespace vorn::pages
