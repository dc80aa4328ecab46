#pragma once
// The page "Lambda / TPS status": the emulation type, probe range, probe polarity and TPS direction
// are edited on working copies of LAMST and TPSST and go into the block only with "zapisz", which
// also sends the whole block; "powróć" and every change of page by the technician bring back the
// committed copies. The four emulation limits, in contrast, write straight into the block.
//
// Whenever one of the page's radio buttons becomes checked, by the technician or by code (this
// page's show, the configuration's show), its handler runs and sets its bits in the working copy,
// so the working copies always agree with what the buttons show.

#include "model/ConfigDocument.h"
#include "pages/PageContext.h"
#include "pages/TimedNotice.h"
#include "pages/lambda/LambdaView.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace vorn::pages {

class InSight;

// The emulation type as the pair (bit 2, bit 1) of LAMST: 0 "odcienta", 1 "stała",
// 2 "równoległa", 3 "zmienna".
[[nodiscard]] constexpr int emulationType(std::int32_t lamst) { return (lamst >> 1) & 0x3; }
// How many of the limit edits Prom29..Prom32, from the first, an emulation type uses.
[[nodiscard]] constexpr int limitsUsed(int type) { return type == 1 ? 2 : type == 3 ? 4 : 0; }

class LambdaController : public QObject {
    Q_OBJECT
public:
    // Connects the page's radio buttons (on being checked), the four limit edits (every change of
    // text), "zapisz", "powróć", RAM->EEPROM and the window's page change by the technician, and
    // follows the document.
    LambdaController(LambdaView& view, const PageContext& page);
    ~LambdaController() override;

    // Selection handlers: each checks its button (the others of its group are unchecked with it)
    // and sets its bits in the working copy; the emulation buttons also enable the limit edits
    // their type uses.
    void R00Click() { emulationTypeClick(0); }
    void R01Click() { emulationTypeClick(1); }
    void R10Click() { emulationTypeClick(2); }
    void R11Click() { emulationTypeClick(3); }
    void Typ1Click();
    void Typ5Click();
    void TypNormClick();
    void TypOpakClick();
    void StoupajiciClick();
    void KlesajiciClick();

    // Prom29Change .. Prom32Change: validates the edit of that register (29..32) and stores it.
    void PromChange(int registerNumber);

    void Button25Click() { SaveBehaviourSettings(); }
    void Button26Click() { RevertBehaviourSettings(); }
    void PageControl1Change();

    // Shows the committed copies and the block's limits.
    void ShowBehaviourSettings();
    // A configuration block was shown: the lambda choices of the committed LAMST and the block's
    // emulation limits; the TPS direction stays as the page has it.
    void ShowBlockChoices();
    // "zapisz": LAMST bit 3 set, the working copies committed into the block (the TPS direction
    // follows) and the whole block goes to the unit (two-stage send).
    void SaveBehaviourSettings();
    // "powróć": the committed lambda choices shown again (and with them the TPS direction).
    void RevertBehaviourSettings();
    // Button35: RAM->EEPROM, as on the register page.
    void StoreToEeprom();

    // The captions of the limit edits: the names of their registers, by register number (1..32).
    void setLimitNames(const std::array<QString, model::kRegisterCount>& names);

    [[nodiscard]] std::int32_t workingLamst() const { return m_workingLamst; }
    [[nodiscard]] std::int32_t workingTpsst() const { return m_workingTpsst; }

private:
    void onChanged(model::RegisterSet registers);
    void emulationTypeClick(int type);
    void enableLimits(int type);
    void showLambdaChoices(std::int32_t lamst);
    // Tints the limit edits whose register the unit holds otherwise, or is not known to hold.
    void markLimits();
    void showLimits();
    void setWorkingLamstBit(int bit, bool on);
    void setWorkingTpsstBit(int bit, bool on);
    void onChecked(QRadioButton* radio, void (LambdaController::*handler)());
    void showNotice();

    LambdaView& m_view;
    InSight* m_showBlock = nullptr;        // the block and the marks, when the page is in sight
    model::RegisterSet m_unshownChanges;  // changed while the page was out of sight
    bool m_unshownMarks = false;
    const LambdaView::Handles& m_h;
    model::ConfigDocument& m_document;
    link::LinkEngine& m_engine;
    PageContext m_page;
    // This page's "dane naczytane" for two seconds (NacteniKon hides it with the register page's).
    TimedNotice m_nacteniKon;
    // The choices being edited on this page, each a byte held in a 32-bit integer.
    std::int32_t m_workingTpsst = 0;
    std::int32_t m_workingLamst = 0;
};

}  // namespace vorn::pages
