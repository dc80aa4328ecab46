#include "pages/registers/RegistersController.h"

#include "link/Frames.h"
#include "model/LiveReadings.h"
#include "pages/registers/NumericText.h"
#include "ui/Colors.h"
#include "ui/Bars.h"
#include "ui/Gauge.h"
#include "ui/MainWindow.h"
#include "ui/Marker.h"
#include "ui/WidgetKit.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include "ui/RegisterSpin.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace vorn::pages {

namespace {

template <typename T>
T* require(T* control, std::string_view what)
{
    if (!control)
        throw std::logic_error("the register page has no control for " + std::string(what));
    return control;
}

QString bitsText(std::uint8_t value)
{
    std::array<char, 9> bits{};
    const std::string_view text = model::ByteToBits(value, bits);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void setText(QLineEdit* edit, const QString& text)
{
    if (edit)
        edit->setText(text);
}

// The TPS boundaries and the TPS direction (bit 0 of TPSST) decide the load regime.
constexpr model::RegisterSet kRegimeRegisters{model::reg::TPSVol, model::reg::TPSMaly, model::reg::TPSVelky,
                                              model::reg::TPSST};
constexpr model::RegisterSet kStatusRegisters = model::registersWithRole(model::Role::Status);

}  // namespace

RegistersController::RegistersController(RegistersView& view, const PageContext& page)
    : m_view(view),
      m_document(page.document),
      m_engine(page.engine),
      m_page(page),
      m_nacteniKon(page.timers, view.notice())
{
    require(m_view.notice(), "the notice");

    wireEditors();
    wireCommands();
    connect(&m_document, &model::ConfigDocument::changed, this, &RegistersController::onChanged);
    connect(&m_document, &model::ConfigDocument::readFromUnit, this, &RegistersController::showNotice);
    followWhileInFront(m_page.frames, m_document, &m_view, this, [this] { showLiveValues(); });
    connect(&m_document, &model::ConfigDocument::syncChanged, this, &RegistersController::markEditors);
    // Live values the line no longer backs are shown greyed, not as if current.
    connect(&m_document, &model::ConfigDocument::liveStaleChanged, this, [this](bool stale) {
        const RegistersView::Live& live = m_view.live();
        for (QWidget* w : std::initializer_list<QWidget*>{live.lambda, live.tps, live.position, live.lambdaBar, live.tpsBar})
            if (w)
                w->setEnabled(!stale);
    });
    markEditors();
}

RegistersController::~RegistersController() = default;

// ---------------------------------------------------------------------------------------------
// Wiring

void RegistersController::wireEditors()
{
    for (const Editor& e : m_view.editors()) {
        const Editor* editor = &e;
        const std::string_view name = e.entry.name;
        QWidget* keyTarget = e.entry.kind == EditorKind::Numeric ? static_cast<QWidget*>(require(e.edit, name))
                                                                : require(e.spin, name);
        require(e.enterTarget, e.entry.enterFocus);
        if (!e.entry.button.empty())
            require(e.button, e.entry.button);
        if (!e.entry.partner.empty())
            require(e.partner, e.entry.partner);
        switch (e.entry.kind) {
        case EditorKind::Numeric:
            connect(e.edit, &QLineEdit::textChanged, this, [this, editor] { numericChanged(*editor); });
            break;
        case EditorKind::Tps:
            connect(e.spin, &ui::RegisterSpin::valueChanged, this, [this, editor] { tpsChanged(*editor); });
            break;
        case EditorKind::Position:
            // Max >= Min judges a finished value (Enter, leaving the editor, an arrow step), never
            // the digits on their way: a climb to the partner in the middle of typing would leave
            // the cursor inside the number and the next digit would land there.
            e.spin->setKeyboardTracking(false);
            connect(e.spin, &ui::RegisterSpin::valueChanged, this, [this, editor] { positionChanged(*editor); });
            break;
        case EditorKind::Speed:
            connect(e.spin, &ui::RegisterSpin::valueChanged, this, [this, editor] { speedChanged(*editor); });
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

void RegistersController::wireCommands()
{
    connect(require(m_view.sendButton(), "Button1"), &QPushButton::clicked, this, [this] { SendConfiguration(); });
    connect(require(m_view.readButton(), "Button2"), &QPushButton::clicked, this, [this] { ReadConfiguration(); });
    connect(require(m_view.storeButton(), "Button4"), &QPushButton::clicked, this, [this] { StoreToEeprom(); });
    connect(require(m_view.factoryResetButton(), "Button5"), &QPushButton::clicked, this, [this] { FactoryReset(); });
    connect(require(m_view.loadFromEepromButton(), "Button6"), &QPushButton::clicked, this,
            [this] { LoadFromEeprom(); });
}

bool RegistersController::eventFilter(QObject* watched, QEvent* event)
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
// Showing the document

void RegistersController::onChanged(model::RegisterSet registers)
{
    if (registers.isAll()) {
        ShowConfigBlock();
        ShowLoadRegime();
        return;
    }
    {
        const QScopedValueRollback<bool> ignore(m_ignoreChange, true);
        for (const Editor& e : m_view.editors())
            if (registers.contains(e.entry.registerNumber)
                && !editorStandsFor(e, m_document.reg(e.entry.registerNumber)))
                showEditor(e);
    }
    for (int n = 1; n <= model::kRegisterCount; ++n)
        if (kStatusRegisters.contains(n) && registers.contains(n))
            showStatusLabel(n);
    if (registers.intersects(model::kThresholdRegisters))
        placeThresholdMarkers();
    if (registers.intersects(kRegimeRegisters))
        ShowLoadRegime();
}

void RegistersController::ShowConfigBlock()
{
    // Detach the sixteen position and speed editors: a Max below its Min must be shown as it came,
    // and a speed byte 0 must stay 0 although its editor shows 255. The TPS editors and the three
    // numeric edits keep their handlers; they store back the very value they are given.
    const QScopedValueRollback<bool> ignore(m_ignoreChange, true);

    // Every control the block changes asks to be repainted at once, in the window's order.
    std::vector<QWidget*> changing;
    for (const Editor& e : m_view.editors())
        if (!showsValue(e))
            changing.push_back(e.edit ? static_cast<QWidget*>(e.edit) : e.spin);
    for (int n = 1; n <= model::kRegisterCount; ++n)
        if (QLabel* label = kStatusRegisters.contains(n) ? m_view.statusLabel(n) : nullptr;
            label && label->text() != bitsText(m_document.reg(n)))
            changing.push_back(label);
    ui::updateInScreenOrder(std::move(changing));

    for (const Editor& e : m_view.editors())
        if (e.edit)
            showEditor(e);
    for (int n = 1; n <= model::kRegisterCount; ++n)
        if (kStatusRegisters.contains(n))
            showStatusLabel(n);

    // Spin editors: the TPS boundaries first (their handlers run where the value changes), then
    // the position limits, then the speeds, "dół" before "góra".
    const auto fill = [&](auto&& wanted) {
        for (const Editor& e : m_view.editors())
            if (e.spin && wanted(e.entry))
                showEditor(e);
    };
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Tps; });
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Position; });
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Speed && !s.isMax; });
    fill([](const EditorSpec& s) { return s.kind == EditorKind::Speed && s.isMax; });

    placeThresholdMarkers();
}

void RegistersController::showEditor(const Editor& editor)
{
    // An editor that shows the value already is left alone: setting it again would repaint it, and
    // a block read again would repaint all of them for nothing.
    if (showsValue(editor))
        return;
    const std::uint8_t value = m_document.reg(editor.entry.registerNumber);
    if (editor.edit)
        editor.edit->setText(QString::number(value));
    else if (editor.spin)
        editor.spin->setValue(model::shownValue(editor.entry.encoding, value));
}

bool RegistersController::showsValue(const Editor& editor) const
{
    const std::uint8_t value = m_document.reg(editor.entry.registerNumber);
    if (editor.edit)
        return editor.edit->text() == QString::number(value);
    if (editor.spin) {
        const int shown = model::shownValue(editor.entry.encoding, value);
        return editor.spin->value() == shown && editor.spin->cleanText() == QString::number(shown);
    }
    return true;
}

bool RegistersController::editorStandsFor(const Editor& editor, std::uint8_t value) const
{
    // An editor that already stands for the register's value is left as the technician has it: a
    // speed of 0 typed stays 0 (not the 255 its byte shows as), a typed "07" stays "07".
    if (editor.edit) {
        const NumericOutcome outcome = judgeNumericText(editor.edit->text());
        return outcome.isNumber && !outcome.replacement && outcome.value == value;
    }
    return editor.spin && model::encodedValue(editor.entry.encoding, editor.spin->value()) == value;
}

void RegistersController::showStatusLabel(int registerNumber)
{
    if (QLabel* label = m_view.statusLabel(registerNumber))
        label->setText(bitsText(m_document.reg(registerNumber)));
}

void RegistersController::markEditors()
{
    const model::UnitSync& unit = m_document.unit();
    for (const Editor& e : m_view.editors()) {
        const int n = e.entry.registerNumber;
        const auto inUnit = unit.unitValue(n);
        const QString unitText = inUnit ? QString::number(model::shownValue(e.entry.encoding, *inUnit)) : QString();
        ui::markAgainstUnit(e.edit ? static_cast<QWidget*>(e.edit) : e.spin, unit.mark(n, m_document.reg(n)),
                            unitText);
    }
}

void RegistersController::showLiveValues()
{
    const model::LiveView v = model::liveView(m_document.live(), m_document.block());
    const RegistersView::Live& live = m_view.live();
    setText(live.lambda, v.lambdaText);
    ui::showGauge(live.lambdaBar, v.lambdaGauge);
    setText(live.tps, v.tpsText);
    ui::showGauge(live.tpsBar, v.tpsGauge);
    setText(live.position, v.positionText);
    ShowLoadRegime();
}

void RegistersController::placeThresholdMarkers()
{
    const RegistersView::Live& live = m_view.live();
    ui::placeThresholdMarkers(m_document.block(), live.lambdaBar, live.lambdaMarker, live.tpsBar, live.tpsMarkers);
}

void RegistersController::ShowLoadRegime()
{
    const model::Regime regime = m_document.regime();
    // A poll reply that leaves the regime as it was touches no control.
    if (m_shownRegime == regime)
        return;
    m_shownRegime = regime;
    const auto& groups = m_view.regimeGroups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!groups[i])
            continue;
        const bool current = static_cast<int>(i) == static_cast<int>(regime);
        ui::setBackground(groups[i], QColor::fromRgb(current ? model::kCurrentRegimeColour
                                                             : model::kOtherRegimeColour));
    }
}

// ---------------------------------------------------------------------------------------------
// The editors

void RegistersController::numericChanged(const Editor& editor)
{
    const NumericOutcome outcome = judgeNumericText(editor.edit->text());
    if (!outcome.isNumber) {
        // The replacement is a change of its own, which stores the 0.
        editor.edit->setText(*outcome.replacement);
        m_page.dialogs().beep();
        return;
    }
    if (outcome.replacement)
        editor.edit->setText(*outcome.replacement);
    m_document.setRegister(editor.entry.registerNumber, outcome.value);
}

void RegistersController::tpsChanged(const Editor& editor)
{
    // No rule orders the three boundaries.
    m_document.setRegister(editor.entry.registerNumber, model::encodedValue(editor.entry.encoding, editor.spin->value()));
}

void RegistersController::positionChanged(const Editor& editor)
{
    if (m_ignoreChange)
        return;
    const int own = editor.spin->value();
    const int other = editor.partner ? editor.partner->value() : own;
    const int max = editor.entry.isMax ? own : other;
    const int min = editor.entry.isMax ? other : own;
    if (max < min) {
        // Only the editor that changed moves, one step towards its partner; the step is a change
        // of its own and comes back here, until the pair is equal and that value is stored.
        editor.spin->setValue(editor.entry.isMax ? own + 1 : own - 1);
        return;
    }
    m_document.setRegister(editor.entry.registerNumber, model::encodedValue(editor.entry.encoding, own));
}

void RegistersController::speedChanged(const Editor& editor)
{
    if (m_ignoreChange)
        return;
    m_document.setRegister(editor.entry.registerNumber, model::encodedValue(editor.entry.encoding, editor.spin->value()));
}

void RegistersController::zapiszClicked(const Editor& editor)
{
    // The block already holds the value (the change handler put it there); the button only sends.
    QueueRegisterWrite(editor.entry.registerNumber, model::encodedValue(editor.entry.encoding, editor.spin->value()));
}

// ---------------------------------------------------------------------------------------------
// Unit commands

void RegistersController::ReadConfiguration() { m_engine.readConfiguration(); }

// The block goes as it stands when its second stage leaves, as the unit's timer sends it.
void RegistersController::SendConfiguration()
{
    m_engine.sendConfiguration([this] { return m_document.bytesToSend(); });
}

void RegistersController::QueueRegisterWrite(int registerNumber, std::uint8_t value)
{
    // The engine names the register in the frame by its code, once.
    m_engine.queueRegisterWrite(registerNumber, value);
}

void RegistersController::StoreToEeprom() { m_engine.storeToEeprom(m_document.markStavjForStore()); }

void RegistersController::FactoryReset()
{
    if (!m_page.dialogs().question(QStringLiteral("Pozor !!!"), QStringLiteral("Opravdu provést tovární RESET ?")))
        return;
    m_engine.sendCommand(link::cmd::FactoryReset);
}

void RegistersController::LoadFromEeprom() { m_engine.sendCommand(link::cmd::LoadFromEeprom); }

void RegistersController::showNotice() { m_nacteniKon.show(); }

void RegistersController::NacteniKonTimer() { m_nacteniKon.expire(); }

}  // namespace vorn::pages
