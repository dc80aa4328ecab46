#pragma once
// The page "On board diagnostics": reading the unit's on-board record into the page, clearing its
// error counters, and writing a service record (today's date and the mileage) into it.

#include "link/LinkEngine.h"
#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "model/DiagBlock.h"
#include "pages/PageContext.h"
#include "pages/TimedNotice.h"
#include "pages/diagnostics/DiagnosticsView.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace vorn::pages {

class DiagnosticsController : public QObject {
    Q_OBJECT
public:
    // The unit keeps the mileage in three bytes; the edit holds nothing it could not store.
    static constexpr std::int32_t kMaxMileage = 0xFFFFFF;

    // The record read is kept in the document.
    DiagnosticsController(DiagnosticsView& view, const PageContext& page);
    ~DiagnosticsController() override;
    DiagnosticsController(const DiagnosticsController&) = delete;
    DiagnosticsController& operator=(const DiagnosticsController&) = delete;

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

    // What changed the unit's record after the one the page shows.
    using RecordChange = model::DiagRecordChange;
    // The command went out to the unit: the page's record is no longer the unit's. The fields are
    // greyed and a note says why until the next record is read (the mileage stays typeable).
    void markRecordOutdated(RecordChange change);
    [[nodiscard]] bool recordOutdated() const;

    [[nodiscard]] bool noticeTimerRunning() const { return m_tNacDiag.running(); }
    // The mileage a service record would carry, and whether the technician typed it since the
    // last read.
    [[nodiscard]] std::int32_t mileage() const { return m_mileage; }
    [[nodiscard]] bool mileageEdited() const { return m_mileageEdited; }

private:
    void setRecordFieldsCurrent(bool current);

    DiagnosticsView& m_view;
    model::ConfigDocument& m_document;
    link::LinkEngine& m_engine;
    PageContext m_page;
    const model::Clock& m_clock;
    // TNacDiag: the notice "dane naczytane" for two seconds after an accepted record.
    TimedNotice m_tNacDiag;

    QLineEdit* m_sTacho = nullptr;
    QLabel* m_nacteniDiag = nullptr;
    std::int32_t m_mileage = 0;
    bool m_mileageEdited = false;
    // While the page writes a read mileage into STacho, its change handler does nothing.
    bool m_ignoreMileageChange = false;
};

}  // namespace vorn::pages
