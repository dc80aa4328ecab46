#include "pages/lambda/LambdaController.h"

#include "pages/InSight.h"

#include "link/LinkEngine.h"
#include "model/WholeNumber.h"
#include "ui/MainWindow.h"
#include "ui/WidgetKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vorn::pages {

using model::BitIsSet;
using model::ClearBit;
using model::SetBit;
namespace bits = model::bits;

namespace {

std::uint8_t lowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

constexpr model::RegisterSet kLimitRegisters = model::registersWithRole(model::Role::EmulationLimit);

constexpr std::uint8_t bitMask(std::initializer_list<int> positions)
{
    std::uint8_t mask = 0;
    for (int p : positions)
        mask = static_cast<std::uint8_t>(mask | (1u << p));
    return mask;
}
// The bits of the status bytes that this page's choices (and its save mark) stand for.
constexpr std::uint8_t kLamstEditedBits =
    bitMask({bits::LamstTypeLow, bits::LamstTypeHigh, bits::LamstSaved, bits::LamstRange5V, bits::LamstInverted});
constexpr std::uint8_t kTpsstEditedBits = bitMask({bits::TpsRising});

}  // namespace

LambdaController::LambdaController(LambdaView& view, const PageContext& page)
    : m_view(view),
      m_h(view.handles()),
      m_document(page.document),
      m_engine(page.engine),
      m_page(page),
      m_nacteniKon(page.timers, m_h.notice)
{
    if (!m_h.save || !m_h.revert || !m_h.store || !m_h.notice || !m_h.tpsRising || !m_h.tpsFalling)
        throw std::logic_error("the lambda/TPS page lacks a control");

    // Checking a radio button from code emits toggled() (never clicked()), and only when its state
    // changes: the handlers run exactly when a button becomes checked, whoever checks it.
    onChecked(m_h.emulationType[0], &LambdaController::R00Click);
    onChecked(m_h.emulationType[1], &LambdaController::R01Click);
    onChecked(m_h.emulationType[2], &LambdaController::R10Click);
    onChecked(m_h.emulationType[3], &LambdaController::R11Click);
    onChecked(m_h.range1V, &LambdaController::Typ1Click);
    onChecked(m_h.range5V, &LambdaController::Typ5Click);
    onChecked(m_h.normal, &LambdaController::TypNormClick);
    onChecked(m_h.inverted, &LambdaController::TypOpakClick);
    onChecked(m_h.tpsRising, &LambdaController::StoupajiciClick);
    onChecked(m_h.tpsFalling, &LambdaController::KlesajiciClick);

    // Every change of text, typed or set by code, is validated and stored.
    for (std::size_t i = 0; i < m_h.limits.size(); ++i) {
        const int number = m_h.limitRegisters[i];
        connect(m_h.limits[i], &QLineEdit::textChanged, this, [this, number] { PromChange(number); });
    }

    connect(m_h.save, &QPushButton::clicked, this, [this] { Button25Click(); });
    connect(m_h.revert, &QPushButton::clicked, this, [this] { Button26Click(); });
    connect(m_h.store, &QPushButton::clicked, this, [this] { StoreToEeprom(); });
    connect(&m_page.window, &ui::MainWindow::pageChangedByUser, this, [this] { PageControl1Change(); });

    // The block's changes and the marks against the unit show once the page is in sight: behind
    // another page they are gathered, and shown in the order they came when the page is shown.
    m_showBlock = new InSight(m_view, *this, [this] {
        const model::RegisterSet changed = std::exchange(m_unshownChanges, {});
        if (!changed.empty())
            onChanged(changed);
        if (std::exchange(m_unshownMarks, false))
            markLimits();
    });
    connect(&m_document, &model::ConfigDocument::changed, this, [this](model::RegisterSet registers) {
        m_unshownChanges = m_unshownChanges.united(registers);
        m_showBlock->request();
    });
    connect(&m_document, &model::ConfigDocument::readFromUnit, this, &LambdaController::showNotice);
    connect(&m_document, &model::ConfigDocument::syncChanged, this, [this] {
        m_unshownMarks = true;
        m_showBlock->request();
    });
    markLimits();
}

LambdaController::~LambdaController() = default;

void LambdaController::onChecked(QRadioButton* radio, void (LambdaController::*handler)())
{
    if (!radio)
        throw std::logic_error("the lambda/TPS page lacks a radio button");
    connect(radio, &QRadioButton::toggled, this, [this, handler](bool checked) {
        if (checked)
            (this->*handler)();
    });
}

void LambdaController::onChanged(model::RegisterSet registers)
{
    if (registers.isAll()) {
        ShowBlockChoices();
        return;
    }
    if (registers.contains(model::reg::LAMST))
        showLambdaChoices(m_document.committedLamst());
    if (registers.intersects(kLimitRegisters))
        showLimits();
}

void LambdaController::setLimitNames(const std::array<QString, model::kRegisterCount>& names)
{
    for (std::size_t i = 0; i < m_h.limits.size(); ++i)
        if (m_h.limitLabels[i])
            m_h.limitLabels[i]->setText(names[static_cast<std::size_t>(m_h.limitRegisters[i] - 1)]);
}

// ---------------------------------------------------------------------------------------------
// Selection handlers

void LambdaController::emulationTypeClick(int type)
{
    // Checking this one unchecks the others of the group; when it is checked already, nothing
    // happens (and this handler does not run again).
    m_h.emulationType[static_cast<std::size_t>(type)]->setChecked(true);
    enableLimits(type);
    setWorkingLamstBit(bits::LamstTypeHigh, (type & 0x2) != 0);
    setWorkingLamstBit(bits::LamstTypeLow, (type & 0x1) != 0);
}

void LambdaController::enableLimits(int type)
{
    const int used = limitsUsed(type);
    for (std::size_t i = 0; i < m_h.limits.size(); ++i)
        m_h.limits[i]->setEnabled(static_cast<int>(i) < used);
}

void LambdaController::Typ1Click()
{
    m_h.range1V->setChecked(true);
    setWorkingLamstBit(bits::LamstRange5V, false);
}

void LambdaController::Typ5Click()
{
    m_h.range5V->setChecked(true);
    setWorkingLamstBit(bits::LamstRange5V, true);
}

void LambdaController::TypNormClick()
{
    m_h.normal->setChecked(true);
    setWorkingLamstBit(bits::LamstInverted, false);
}

void LambdaController::TypOpakClick()
{
    m_h.inverted->setChecked(true);
    setWorkingLamstBit(bits::LamstInverted, true);
}

void LambdaController::StoupajiciClick()
{
    m_h.tpsRising->setChecked(true);
    setWorkingTpsstBit(bits::TpsRising, true);
}

void LambdaController::KlesajiciClick()
{
    m_h.tpsFalling->setChecked(true);
    setWorkingTpsstBit(bits::TpsRising, false);
}

void LambdaController::setWorkingLamstBit(int bit, bool on)
{
    m_workingLamst = on ? SetBit(m_workingLamst, bit) : ClearBit(m_workingLamst, bit);
}

void LambdaController::setWorkingTpsstBit(int bit, bool on)
{
    m_workingTpsst = on ? SetBit(m_workingTpsst, bit) : ClearBit(m_workingTpsst, bit);
}

// ---------------------------------------------------------------------------------------------
// Limits

void LambdaController::PromChange(int registerNumber)
{
    QLineEdit* edit = nullptr;
    for (std::size_t i = 0; i < m_h.limits.size(); ++i)
        if (m_h.limitRegisters[i] == registerNumber)
            edit = m_h.limits[i];
    if (!edit)
        return;
    // A number too long for 32 bits still counts as above 255 (or below 0).
    const std::optional<std::int32_t> number = model::parseWholeNumber(edit->text(), model::Beyond32Bits::Saturate);
    if (!number) {
        // "0" is a change of its own: validated in turn, it stores 0 into the register.
        edit->setText(QStringLiteral("0"));
        m_page.dialogs().beep();
        return;
    }
    int value = *number;
    if (value > 255) {
        value = 255;
        edit->setText(QStringLiteral("255"));
    } else if (value < 0) {
        value = 0;
        edit->setText(QStringLiteral("0"));
    }
    m_document.setRegister(registerNumber, static_cast<std::uint8_t>(value));
}

// ---------------------------------------------------------------------------------------------
// Show, save, revert

void LambdaController::showLambdaChoices(std::int32_t lamst)
{
    // A button that becomes checked runs its handler, which sets its bits in the working copy.
    const int type = emulationType(lamst);
    m_h.emulationType[static_cast<std::size_t>(type)]->setChecked(true);
    enableLimits(type);
    (BitIsSet(lamst, bits::LamstRange5V) ? m_h.range5V : m_h.range1V)->setChecked(true);
    (BitIsSet(lamst, bits::LamstInverted) ? m_h.inverted : m_h.normal)->setChecked(true);
}

void LambdaController::showLimits()
{
    // Their own handlers store the same values back.
    for (std::size_t i = 0; i < m_h.limits.size(); ++i) {
        const QString text = QString::number(m_document.reg(m_h.limitRegisters[i]));
        if (m_h.limits[i]->text() != text)
            m_h.limits[i]->setText(text);
    }
}

void LambdaController::markLimits()
{
    const model::UnitSync& unit = m_document.unit();
    for (std::size_t i = 0; i < m_h.limits.size(); ++i) {
        const int n = m_h.limitRegisters[i];
        const auto inUnit = unit.unitValue(n);
        ui::markAgainstUnit(m_h.limits[i], unit.mark(n, m_document.reg(n)),
                            inUnit ? QString::number(*inUnit) : QString());
    }
}

void LambdaController::ShowBehaviourSettings()
{
    showLambdaChoices(m_document.committedLamst());
    (BitIsSet(m_document.committedTpsst(), bits::TpsRising) ? m_h.tpsRising : m_h.tpsFalling)->setChecked(true);
    showLimits();
}

void LambdaController::ShowBlockChoices()
{
    showLambdaChoices(m_document.committedLamst());
    showLimits();
}

void LambdaController::SaveBehaviourSettings()
{
    m_workingLamst = SetBit(m_workingLamst, bits::LamstSaved);
    // Only the bits this page edits come from its choices; the others are the block's as it
    // stands now. The working copies date from when the page was last shown, and a block read
    // since must not be overwritten with the bits of the one before it.
    const auto merged = [](std::uint8_t current, std::int32_t working, std::uint8_t edited) {
        return static_cast<std::uint8_t>((current & ~edited) | (lowByte(working) & edited));
    };
    const std::uint8_t lamst = merged(m_document.reg(model::reg::LAMST), m_workingLamst, kLamstEditedBits);
    const std::uint8_t tpsst = merged(m_document.reg(model::reg::TPSST), m_workingTpsst, kTpsstEditedBits);
    m_workingLamst = lamst;
    m_workingTpsst = tpsst;
    // The status labels of the register page follow the document.
    m_document.commitStatus(lamst, tpsst);
    // No answer is awaited: the block goes out whether or not a unit listens, as it stands when
    // its second stage leaves.
    m_engine.sendConfiguration([this] { return m_document.bytesToSend(); }, {}, link::Purpose::SaveBehaviour);
}

void LambdaController::RevertBehaviourSettings()
{
    m_workingLamst = m_document.committedLamst();
    ShowBehaviourSettings();
}

void LambdaController::PageControl1Change()
{
    m_workingTpsst = m_document.committedTpsst();
    m_workingLamst = m_document.committedLamst();
    ShowBehaviourSettings();
}

void LambdaController::StoreToEeprom() { m_engine.storeToEeprom(m_document.markStavjForStore()); }

void LambdaController::showNotice() { m_nacteniKon.show(); }

}  // namespace vorn::pages
