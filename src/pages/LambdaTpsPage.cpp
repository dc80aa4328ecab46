#include "pages/LambdaTpsPage.h"

#include "link/LinkEngine.h"
#include "model/WholeNumber.h"
#include "ui/LayoutTables.h"
#include "ui/TForm2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <limits>

namespace vorn::pages {

using model::BitIsSet;
using model::ClearBit;
using model::SetBit;
namespace bits = model::bits;

namespace {

// The emulation buttons by type; each name spells the type's two bits, bit 2 first.
constexpr std::array<const char*, 4> kEmulationButtons{"R00", "R01", "R10", "R11"};

std::uint8_t lowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

QString binaryText(std::uint8_t value)
{
    std::array<char, 9> buffer{};
    const std::string_view digits = model::ByteToBits(value, buffer);
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

}  // namespace

LambdaTpsPage::LambdaTpsPage(model::ToolState& state, link::LinkEngine& engine, ui::TForm2& form)
    : m_state(state), m_engine(engine), m_form(form)
{
    // Checking a radio button from code emits toggled() (never clicked()), and only when its state
    // changes: the handlers run exactly when a button becomes checked, whoever checks it.
    onChecked("R00", &LambdaTpsPage::R00Click);
    onChecked("R01", &LambdaTpsPage::R01Click);
    onChecked("R10", &LambdaTpsPage::R10Click);
    onChecked("R11", &LambdaTpsPage::R11Click);
    onChecked("Typ1", &LambdaTpsPage::Typ1Click);
    onChecked("Typ5", &LambdaTpsPage::Typ5Click);
    onChecked("TypNorm", &LambdaTpsPage::TypNormClick);
    onChecked("TypOpak", &LambdaTpsPage::TypOpakClick);
    onChecked("Stoupajici", &LambdaTpsPage::StoupajiciClick);
    onChecked("Klesajici", &LambdaTpsPage::KlesajiciClick);

    // Every change of text, typed or set by code, is validated and stored.
    for (const ui::LimitEditSpec& desc : ui::kLimitEdits) {
        const int number = desc.registerNumber;
        QObject::connect(limitEdit(number), &QLineEdit::textChanged, &m_connections,
                         [this, number] { PromChange(number); });
    }

    QObject::connect(m_form.button("Button25"), &QPushButton::clicked, &m_connections, [this] { Button25Click(); });
    QObject::connect(m_form.button("Button26"), &QPushButton::clicked, &m_connections, [this] { Button26Click(); });
    QObject::connect(&m_form, &ui::TForm2::pageChangedByUser, &m_connections, [this] { PageControl1Change(); });
}

void LambdaTpsPage::onChecked(const char* name, void (LambdaTpsPage::*handler)())
{
    QObject::connect(radio(name), &QRadioButton::toggled, &m_connections, [this, handler](bool checked) {
        if (checked)
            (this->*handler)();
    });
}

QRadioButton* LambdaTpsPage::radio(const char* name) const { return m_form.radio(name); }

QLineEdit* LambdaTpsPage::limitEdit(int registerNumber) const
{
    for (const ui::LimitEditSpec& desc : ui::kLimitEdits)
        if (desc.registerNumber == registerNumber)
            return m_form.edit(desc.edit);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Selection handlers

void LambdaTpsPage::emulationTypeClick(int type)
{
    // Checking this one unchecks the others of the group; when it is checked already, nothing
    // happens (and this handler does not run again).
    radio(kEmulationButtons[static_cast<std::size_t>(type)])->setChecked(true);
    enableLimits(type);
    setWorkingLamstBit(bits::LamstTypeHigh, (type & 0x2) != 0);
    setWorkingLamstBit(bits::LamstTypeLow, (type & 0x1) != 0);
}

void LambdaTpsPage::enableLimits(int type)
{
    const int used = limitsUsed(type);
    for (std::size_t i = 0; i < ui::kLimitEdits.size(); ++i)
        m_form.edit(ui::kLimitEdits[i].edit)->setEnabled(static_cast<int>(i) < used);
}

void LambdaTpsPage::Typ1Click()
{
    radio("Typ1")->setChecked(true);
    setWorkingLamstBit(bits::LamstRange5V, false);
}

void LambdaTpsPage::Typ5Click()
{
    radio("Typ5")->setChecked(true);
    setWorkingLamstBit(bits::LamstRange5V, true);
}

void LambdaTpsPage::TypNormClick()
{
    radio("TypNorm")->setChecked(true);
    setWorkingLamstBit(bits::LamstInverted, false);
}

void LambdaTpsPage::TypOpakClick()
{
    radio("TypOpak")->setChecked(true);
    setWorkingLamstBit(bits::LamstInverted, true);
}

void LambdaTpsPage::StoupajiciClick()
{
    radio("Stoupajici")->setChecked(true);
    setWorkingTpsstBit(bits::TpsRising, true);
}

void LambdaTpsPage::KlesajiciClick()
{
    radio("Klesajici")->setChecked(true);
    setWorkingTpsstBit(bits::TpsRising, false);
}

void LambdaTpsPage::setWorkingLamstBit(int bit, bool on)
{
    m_state.workingLamst = on ? SetBit(m_state.workingLamst, bit) : ClearBit(m_state.workingLamst, bit);
}

void LambdaTpsPage::setWorkingTpsstBit(int bit, bool on)
{
    m_state.workingTpsst = on ? SetBit(m_state.workingTpsst, bit) : ClearBit(m_state.workingTpsst, bit);
}

// ---------------------------------------------------------------------------------------------
// Limits

void LambdaTpsPage::PromChange(int registerNumber)
{
    QLineEdit* edit = limitEdit(registerNumber);
    if (!edit)
        return;
    // A number too long for 32 bits still counts as above 255 (or below 0).
    const std::optional<std::int32_t> number = model::parseWholeNumber(edit->text(), model::Beyond32Bits::Saturate);
    if (!number) {
        // "0" is a change of its own: validated in turn, it stores 0 into the register.
        edit->setText(QStringLiteral("0"));
        m_form.dialogs().beep();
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
    m_state.block.setReg(registerNumber, static_cast<std::uint8_t>(value));
}

// ---------------------------------------------------------------------------------------------
// Show, save, revert

void LambdaTpsPage::showLambdaChoices(std::int32_t lamst)
{
    // A button that becomes checked runs its handler, which sets its bits in the working copy.
    const int type = emulationType(lamst);
    radio(kEmulationButtons[static_cast<std::size_t>(type)])->setChecked(true);
    enableLimits(type);
    radio(BitIsSet(lamst, bits::LamstRange5V) ? "Typ5" : "Typ1")->setChecked(true);
    radio(BitIsSet(lamst, bits::LamstInverted) ? "TypOpak" : "TypNorm")->setChecked(true);
}

void LambdaTpsPage::showLimits()
{
    // Their own handlers store the same values back.
    for (const ui::LimitEditSpec& desc : ui::kLimitEdits)
        m_form.edit(desc.edit)->setText(QString::number(m_state.block.reg(desc.registerNumber)));
}

void LambdaTpsPage::ShowBehaviourSettings()
{
    showLambdaChoices(m_state.committedLamst);
    radio(BitIsSet(m_state.committedTpsst, bits::TpsRising) ? "Stoupajici" : "Klesajici")->setChecked(true);
    showLimits();
}

void LambdaTpsPage::ShowBlockChoices()
{
    showLambdaChoices(m_state.committedLamst);
    showLimits();
}

void LambdaTpsPage::SaveBehaviourSettings()
{
    m_state.workingLamst = SetBit(m_state.workingLamst, bits::LamstSaved);
    m_state.committedLamst = m_state.workingLamst;
    m_state.block.setReg(model::reg::LAMST, lowByte(m_state.committedLamst));
    m_state.committedTpsst = m_state.workingTpsst;
    m_state.block.setReg(model::reg::TPSST, lowByte(m_state.committedTpsst));
    m_state.tpsRising = BitIsSet(m_state.block.reg(model::reg::TPSST), bits::TpsRising);

    m_form.label("TPSST")->setText(binaryText(m_state.block.reg(model::reg::TPSST)));
    m_form.label("LAMST")->setText(binaryText(m_state.block.reg(model::reg::LAMST)));

    // No answer is awaited: the block goes out whether or not a unit listens.
    m_state.block.prepareForSend();
    m_engine.sendConfiguration(m_state.block.bytes());
}

void LambdaTpsPage::RevertBehaviourSettings()
{
    m_state.workingLamst = m_state.committedLamst;
    ShowBehaviourSettings();
}

void LambdaTpsPage::PageControl1Change()
{
    m_state.workingTpsst = m_state.committedTpsst;
    m_state.workingLamst = m_state.committedLamst;
    ShowBehaviourSettings();
}

}  // namespace vorn::pages
