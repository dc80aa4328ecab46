#include "config/ConfigController.h"

#include "config/NumericText.h"
#include "link/Frames.h"
#include "ui/LayoutTables.h"
#include "ui/TForm2.h"
#include "ui/WidgetKit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <array>
#include <stdexcept>
#include <string>

namespace vorn::config {

namespace {

template <typename T>
T* require(T* control, std::string_view name)
{
    if (!control)
        throw std::logic_error("the window has no control " + std::string(name));
    return control;
}

}  // namespace

ConfigController::ConfigController(model::ToolState& state, link::LinkEngine& engine, ui::TForm2& form,
                                   link::TimerFactory& timers, Hooks hooks)
    : m_state(state), m_engine(engine), m_form(form), m_hooks(std::move(hooks))
{
    m_nacteni = require(form.label("Nacteni"), "Nacteni");
    m_nacteni1 = require(form.label("Nacteni1"), "Nacteni1");
    m_nacteniKon = timers.createTimer(kNoticeMs, link::TimerKind::SingleShot, link::TimerPrecision::Coarse);
    m_nacteniKon->onFired = [this] { NacteniKonTimer(); };

    wireEditors();
    wireCommands();
}

ConfigController::~ConfigController()
{
    m_nacteniKon->onFired = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Wiring

void ConfigController::wireEditors()
{
    m_table = editorTable(m_form.registers());
    // Filled completely before anything is connected: the handlers keep references into it.
    m_editors.reserve(m_table.size());
    for (const EditorSpec& desc : m_table) {
        Editor e;
        e.desc = &desc;
        if (desc.kind == EditorKind::Numeric) {
            e.edit = require(m_form.edit(ui::text(desc.name)), desc.name);
        } else {
            e.spin = require(m_form.spin(ui::text(desc.name)), desc.name);
            e.button = require(m_form.button(ui::text(desc.button)), desc.button);
            if (desc.kind == EditorKind::Position) {
                if (!desc.partner.empty())
                    e.partner = require(m_form.spin(ui::text(desc.partner)), desc.partner);
                // Max >= Min judges a finished value (Enter, leaving the editor, an arrow step),
                // never the digits on their way: a climb to the partner in the middle of typing
                // would leave the cursor inside the number and the next digit would land there.
                e.spin->setKeyboardTracking(false);
            }
        }
        e.enterTarget = require(m_form.control<QWidget>(ui::text(desc.enterFocus)), desc.enterFocus);
        m_editors.push_back(e);
    }

    for (const Editor& e : m_editors) {
        const Editor* editor = &e;
        QWidget* keyTarget = e.edit ? static_cast<QWidget*>(e.edit) : e.spin;
        switch (e.desc->kind) {
        case EditorKind::Numeric:
            connect(e.edit, &QLineEdit::textChanged, this, [this, editor] { numericChanged(*editor); });
            break;
        case EditorKind::Tps:
            connect(e.spin, &QSpinBox::valueChanged, this, [this, editor] { tpsChanged(*editor); });
            break;
        case EditorKind::Position:
            connect(e.spin, &QSpinBox::valueChanged, this, [this, editor] { positionChanged(*editor); });
            break;
        case EditorKind::Speed:
            connect(e.spin, &QSpinBox::valueChanged, this, [this, editor] { speedChanged(*editor); });
            break;
        }
        if (e.button)
            connect(e.button, &QPushButton::clicked, this, [this, editor] { zapiszClicked(*editor); });

        // Enter reaches a spin editor's inner line edit, which holds the focus; watch both.
        m_enterTargets.insert(keyTarget, e.enterTarget);
        keyTarget->installEventFilter(this);
        if (e.spin) {
            for (QLineEdit* inner : e.spin->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
                m_enterTargets.insert(inner, e.enterTarget);
                inner->installEventFilter(this);
            }
        }
    }
}

void ConfigController::wireCommands()
{
    const auto button = [this](const char* name) { return require(m_form.button(name), name); };
    connect(button("Button1"), &QPushButton::clicked, this, [this] { SendConfiguration(); });
    connect(button("Button2"), &QPushButton::clicked, this, [this] { ReadConfiguration(); });
    connect(button("Button4"), &QPushButton::clicked, this, [this] { StoreToEeprom(); });
    connect(button("Button35"), &QPushButton::clicked, this, [this] { StoreToEeprom(); });
    connect(button("Button5"), &QPushButton::clicked, this, [this] { FactoryReset(); });
    connect(button("Button6"), &QPushButton::clicked, this, [this] { LoadFromEeprom(); });
}

bool ConfigController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QWidget* target = m_enterTargets.value(watched)) {
                // The editor never sees the Enter: it only moves the technician on.
                target->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Showing a block

void ConfigController::ShowConfigBlock()
{
    const model::ConfigBlock& block = m_state.block;

    // Detach the sixteen position and speed editors: a Max below its Min must be shown as it came,
    // and a speed byte 0 must stay 0 although its editor shows 255. The TPS editors and the three
    // numeric edits keep their handlers; they store back the very value they are given.
    struct IgnoreChange {
        bool& flag;
        explicit IgnoreChange(bool& f) : flag(f) { flag = true; }
        ~IgnoreChange() { flag = false; }
    } ignore(m_ignoreChange);

    for (const Editor& e : m_editors)
        if (e.edit)
            e.edit->setText(QString::number(block.reg(e.desc->registerNumber)));

    setStatusLabel("STAVJ", block.reg(model::reg::STAVJ));
    setStatusLabel("TPSST", block.reg(model::reg::TPSST));
    setStatusLabel("LAMST", block.reg(model::reg::LAMST));

    m_state.committedTpsst = block.reg(model::reg::TPSST);
    m_state.committedLamst = block.reg(model::reg::LAMST);

    // The lambda/TPS page shows its part of the block (lambda choices, emulation limits) itself.
    if (m_hooks.showLambdaChoices)
        m_hooks.showLambdaChoices();

    // Spin editors: the TPS boundaries first (their handlers run where the value changes), then
    // the position limits, then the speeds, "dół" before "góra".
    const auto fill = [&](auto&& wanted) {
        for (const Editor& e : m_editors)
            if (e.spin && wanted(*e.desc))
                e.spin->setValue(model::shownValue(e.desc->encoding, block.reg(e.desc->registerNumber)));
    };
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Tps; });
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Position; });
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Speed && !s.isMax; });
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Speed && s.isMax; });

    placeThresholdMarkers();
}

void ConfigController::setStatusLabel(const char* name, std::uint8_t value)
{
    std::array<char, 9> bits{};
    const std::string_view text = model::ByteToBits(value, bits);
    require(m_form.label(name), name)->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// ---------------------------------------------------------------------------------------------
// The editors

void ConfigController::numericChanged(const Editor& editor)
{
    const NumericOutcome outcome = judgeNumericText(editor.edit->text());
    if (!outcome.isNumber) {
        // The replacement is a change of its own, which stores the 0.
        editor.edit->setText(*outcome.replacement);
        m_form.dialogs().beep();
        return;
    }
    if (outcome.replacement)
        editor.edit->setText(*outcome.replacement);
    m_state.block.setReg(editor.desc->registerNumber, outcome.value);
    if (editor.desc->registerNumber == model::reg::HraNapLambda)
        placeThresholdMarkers();
}

void ConfigController::tpsChanged(const Editor& editor)
{
    // No rule orders the three boundaries.
    m_state.block.setReg(editor.desc->registerNumber, model::encodedValue(editor.desc->encoding, editor.spin->value()));
    placeThresholdMarkers();
    showLoadRegime();
}

void ConfigController::positionChanged(const Editor& editor)
{
    if (m_ignoreChange)
        return;
    const int own = editor.spin->value();
    const int other = editor.partner ? editor.partner->value() : own;
    const int max = editor.desc->isMax ? own : other;
    const int min = editor.desc->isMax ? other : own;
    if (max < min) {
        // Only the editor that changed moves, one step towards its partner; the step is a change
        // of its own and comes back here, until the pair is equal and that value is stored.
        editor.spin->setValue(editor.desc->isMax ? own + 1 : own - 1);
        return;
    }
    m_state.block.setReg(editor.desc->registerNumber, model::encodedValue(editor.desc->encoding, own));
}

void ConfigController::speedChanged(const Editor& editor)
{
    if (m_ignoreChange)
        return;
    m_state.block.setReg(editor.desc->registerNumber, model::encodedValue(editor.desc->encoding, editor.spin->value()));
}

void ConfigController::zapiszClicked(const Editor& editor)
{
    // The block already holds the value (the change handler put it there); the button only sends.
    QueueRegisterWrite(editor.desc->registerNumber, model::encodedValue(editor.desc->encoding, editor.spin->value()));
}

// ---------------------------------------------------------------------------------------------
// Unit commands

void ConfigController::ReadConfiguration() { m_engine.readConfiguration(); }

void ConfigController::SendConfiguration()
{
    m_state.block.prepareForSend();
    m_engine.sendConfiguration(m_state.block.bytes());
}

void ConfigController::QueueRegisterWrite(int registerNumber, std::uint8_t value)
{
    // The engine names the register in the frame by its code, once.
    m_engine.queueRegisterWrite(registerNumber, value);
}

void ConfigController::StoreToEeprom()
{
    m_state.block.setReg(model::reg::STAVJ, model::stavjForStore(m_state.block.reg(model::reg::STAVJ)));
    setStatusLabel("STAVJ", m_state.block.reg(model::reg::STAVJ));
    m_engine.storeToEeprom(m_state.block.reg(model::reg::STAVJ));
}

void ConfigController::FactoryReset()
{
    if (!m_form.dialogs().question(QStringLiteral("Pozor !!!"), QStringLiteral("Opravdu provést tovární RESET ?")))
        return;
    m_engine.sendCommand(link::cmd::FactoryReset);
}

void ConfigController::LoadFromEeprom() { m_engine.sendCommand(link::cmd::LoadFromEeprom); }

void ConfigController::onConfigurationReply(const model::ConfigBytes& bytes)
{
    if (!m_state.block.accept(bytes))
        return;
    m_state.tpsRising = model::BitIsSet(m_state.block.reg(model::reg::TPSST), model::bits::TpsRising);
    ShowConfigBlock();
    showLoadRegime();
    showNotice();
}

void ConfigController::showNotice()
{
    m_nacteni->setVisible(true);
    m_nacteni1->setVisible(true);
    // Started while it runs, it keeps its first interval.
    m_nacteniKon->start();
}

void ConfigController::NacteniKonTimer()
{
    m_nacteniKon->stop();
    m_nacteni->setVisible(false);
    m_nacteni1->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Hooks

void ConfigController::placeThresholdMarkers()
{
    if (m_hooks.placeThresholdMarkers)
        m_hooks.placeThresholdMarkers();
}

void ConfigController::showLoadRegime()
{
    if (m_hooks.showLoadRegime)
        m_hooks.showLoadRegime();
}

}  // namespace vorn::config
