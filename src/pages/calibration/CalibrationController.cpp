/*
 * Runs three guided measurements on a connected unit, one at a time: the TPS end positions, the
 * stepper range of a load regime, and a probe test. A start method goes through begin, which
 * starts the periodic tick; onTick then judges the readings since the current step began and moves
 * on with enterStep, until success, failure or cancelling ends in finish. Results stay in members,
 * from which the show methods fill the tables and the proposals are computed anew. The take
 * methods write proposals into the document, whose change signal brings the tables up to date.
 */
#include "pages/calibration/CalibrationController.h"

#include "pages/InSight.h"

#include "model/LiveReadings.h"
#include "model/LoadRegime.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace vorn::pages {

namespace {

using Tint = CalibrationView::Tint;

// What the window's measurement needs to know of the unit: its TPS boundaries (the regime) and its
// lambda threshold (when the probe switches).
constexpr int kWindowRegisters[] = {model::reg::TPSVol, model::reg::TPSMaly, model::reg::TPSVelky,
                                    model::reg::HraNapLambda};

// Indexed by the numeric value of model::Regime, so the order here must follow that enum.
const char* const kRegimeNames[model::kRegimeCount] = {"bieg jałowy", "małe obciążenie", "duże obciążenie",
                                                       "maxymalne"};

QString regimeName(model::Regime r) { return QString::fromUtf8(kRegimeNames[static_cast<int>(r)]); }

QString countAndVolts(int count) { return QStringLiteral("%1 (%2)").arg(count).arg(model::voltsText(count)); }

QString directionText(bool rising) { return rising ? QStringLiteral("stoupá se zátěží") : QStringLiteral("klesá se zátěží"); }

// Decimals with a point, as the window writes volts.
QString decimal(double v, int digits) { return QString::number(v, 'f', digits); }

// NotMeasured leaves the switch for the last return, so a value outside the enum would read as not
// measured too.
QString verdictText(model::Verdict v)
{
    switch (v) {
    case model::Verdict::Good:
        return QStringLiteral("v pořádku");
    case model::Verdict::Bad:
        return QStringLiteral("mimo mez");
    case model::Verdict::NotMeasured:
        break;
    }
    return QStringLiteral("neměřeno");
}

Tint verdictTint(model::Verdict v)
{
    return v == model::Verdict::Good ? Tint::Good : v == model::Verdict::Bad ? Tint::Bad : Tint::None;
}

QString timesText(const model::ResponseTimes& t)
{
    // median() and worst() are dereferenced below, so a list without a single complete change has
    // to be answered first.
    if (t.ms.empty())
        return QStringLiteral("žádná celá změna");
    return QStringLiteral("%1 ms, nejhůř %2 ms (%3×)").arg(*t.median()).arg(*t.worst()).arg(t.ms.size());
}

}  // namespace

CalibrationController::CalibrationController(CalibrationView& view, const PageContext& page)
    : m_view(view), m_document(page.document), m_engine(page.engine), m_clock(page.clock)
{
    // The tick is created here but runs only during a procedure: begin starts it and finish stops
    // it.
    m_tick = page.timers.createTimer(kTickMs, link::TimerKind::Periodic, link::TimerPrecision::Coarse);
    m_tick->onFired = [this] { onTick(); };

    const auto& h = m_view.handles();
    connect(h.tpsStart, &QPushButton::clicked, this, &CalibrationController::startTps);
    connect(h.windowStart, &QPushButton::clicked, this, &CalibrationController::startWindow);
    connect(h.probeStart, &QPushButton::clicked, this, &CalibrationController::startProbe);
    connect(h.cancel, &QPushButton::clicked, this, &CalibrationController::cancel);
    for (int r = 0; r < CalibrationView::kTpsRows; ++r)
        connect(h.tpsTake[static_cast<std::size_t>(r)], &QPushButton::clicked, this, [this, r] { takeTps(r); });
    connect(h.tpsTakeAll, &QPushButton::clicked, this, &CalibrationController::takeAllTps);
    for (int r = 0; r < model::kRegimeCount; ++r)
        connect(h.windowTake[static_cast<std::size_t>(r)], &QPushButton::clicked, this, [this, r] { takeWindow(r); });
    connect(h.windowTakeAll, &QPushButton::clicked, this, &CalibrationController::takeAllWindows);
    // Proposals are not stored. A changed fraction or margin only has to redraw the table, and the
    // new proposal comes from the measurement already held, without measuring again.
    for (QSpinBox* s : h.tpsFractions)
        connect(s, &QSpinBox::valueChanged, this, &CalibrationController::showTps);
    connect(h.windowMargin, &QSpinBox::valueChanged, this, &CalibrationController::showWindows);

    // The current values beside the proposals follow every edit, read and load, once the page is
    // in sight.
    m_showCurrent = new InSight(m_view, *this, [this] {
        showTps();
        showWindows();
    });
    connect(&m_document, &model::ConfigDocument::changed, this, [this] { m_showCurrent->request(); });
    // The first fill is done directly, not through m_showCurrent, so the tables have their current
    // values, limits and disabled take buttons before any change of the document.
    showTps();
    showWindows();
    showProbe();
    setEnabled();
}

// If the page goes during a probe test, the engine gets its former poll interval back. At other
// times nothing is saved and the call does nothing.
CalibrationController::~CalibrationController() { restorePoll(); }

// ---------------------------------------------------------------------------------------------
// Steps

bool CalibrationController::begin(Procedure procedure)
{
    // Procedures share the tick, the step and its start time, so a second one is refused while one
    // runs. A refusal returns before any of that state is touched, and the caller must then stop
    // without entering a step.
    if (m_procedure != Procedure::None)
        return false;
    if (!m_engine.isOpen()) {
        m_view.handles().message->setText(QStringLiteral("ŘJ není připojena: připojte ji ve stavovém řádku a začněte znovu."));
        return false;
    }
    if (m_engine.emulationRunning()) {
        // Poll replies carry the emulation's state meanwhile, not the readings.
        m_view.handles().message->setText(QStringLiteral("Běží emulace lambdy: počkejte, až skončí, a začněte znovu."));
        return false;
    }
    // Set before setEnabled, which reads m_procedure to decide which buttons work.
    m_procedure = procedure;
    m_view.handles().progress->setValue(0);
    m_tick->start();
    setEnabled();
    return true;
}

// Stamping the start time is what separates the steps: stepElapsed and stepReadings both count
// from it. After the move from TpsReleased to TpsPressed, for example, the steady readings of the
// released pedal no longer count, and the timeout starts again from zero.
void CalibrationController::enterStep(Step step, const QString& instruction, const QString& message)
{
    m_step = step;
    m_stepStartMs = m_clock.nowMs();
    m_view.handles().instruction->setText(instruction);
    m_view.handles().message->setText(message);
}

// The common end of success, failure and cancelling. It gives back the poll interval whichever
// procedure ran, and clears m_procedure before setEnabled so that the start buttons come back. The
// progress bar is left alone: the callers set it to 100 or 0 beforehand.
void CalibrationController::finish(const QString& instruction, const QString& message)
{
    m_tick->stop();
    restorePoll();
    m_procedure = Procedure::None;
    m_step = Step::None;
    m_view.handles().instruction->setText(instruction);
    m_view.handles().message->setText(message);
    setEnabled();
}

// Stored measurements are not cleared here, so a failed repeat of a window or probe measurement
// leaves the earlier result and its proposal in place. finishTps drops its own measurement before
// it calls this.
void CalibrationController::fail(const QString& message)
{
    m_view.handles().progress->setValue(0);
    finish(QStringLiteral("Nedokončeno."), message);
}

void CalibrationController::cancel()
{
    // Without a procedure there is nothing to end, and the message of the last one stays readable.
    if (m_procedure == Procedure::None)
        return;
    m_view.handles().progress->setValue(0);
    finish(QStringLiteral("Zrušeno."), QStringLiteral("Postup byl zrušen; v nastavení se nic nezměnilo."));
}

void CalibrationController::restorePoll()
{
    // Only startProbe saves an interval, so for the other procedures this returns here. The saved
    // value is cleared once used, so a later call cannot put an outdated interval back over one
    // set in the meantime.
    if (!m_savedPollMs)
        return;
    m_engine.setPollInterval(*m_savedPollMs);
    m_savedPollMs.reset();
}

std::int64_t CalibrationController::stepElapsed() const { return m_clock.nowMs() - m_stepStartMs; }

// The span does not own the readings it shows, so the callers use it at once within a tick and ask
// again on the next one instead of keeping it.
std::span<const model::Reading> CalibrationController::stepReadings() const
{
    // The document's trace holds every reading with the time it came; a step measures its own.
    return m_document.trace().window(m_stepStartMs, m_clock.nowMs());
}

// One tick of the state machine. The settling steps wait for a steady TPS until kSteadyTimeoutMs;
// the recording steps run for their fixed time and ignore that timeout. Steadiness is judged
// afresh on each tick over the readings of the current step, and it is tested before the timeout,
// so a TPS that settles on the very last tick still counts.
void CalibrationController::onTick()
{
    if (m_procedure == Procedure::None)
        return;
    // Checked before the step is judged, so a measurement is not completed from the readings left
    // in the trace after the connection has closed.
    if (!m_engine.isOpen()) {
        fail(QStringLiteral("Spojení s ŘJ se přerušilo; postup byl ukončen a nic se nezměnilo."));
        return;
    }
    const auto readings = stepReadings();
    const auto steady = model::steadyAtEnd(readings, model::Channel::Tps);
    const bool timedOut = stepElapsed() >= kSteadyTimeoutMs;
    // Silence and a moving pedal both end in the same timeout, but the user has to do different
    // things about them, hence the two texts.
    const QString notSteady = readings.empty()
        ? QStringLiteral("Z ŘJ za %1 s nepřišla žádná hodnota: je zapnutá a odpovídá? Začněte znovu.").arg(kSteadyTimeoutMs / 1000)
        : QStringLiteral("TPS se za %1 s neustálil: držte plyn v klidu a začněte znovu.").arg(kSteadyTimeoutMs / 1000);
    auto& h = m_view.handles();

    switch (m_step) {
    case Step::None:
        return;
    case Step::TpsReleased:
        if (steady) {
            // Kept for the next step, which needs it to tell a pressed pedal from one that has not
            // moved yet.
            m_released = steady->value;
            h.progress->setValue(50);
            enterStep(Step::TpsPressed, QStringLiteral("Sešlápněte plyn na doraz a držte jej."),
                      QStringLiteral("Uvolněno: %1. Čekám, až se TPS se sešlápnutým plynem ustálí…")
                          .arg(countAndVolts(m_released)));
        } else if (timedOut) {
            fail(notSteady);
        }
        return;
    case Step::TpsPressed: {
        // A pedal not yet pressed is steady too, at the released value, so a steady reading counts
        // only once it differs from that by more than the tolerance. The absolute difference
        // covers sensors that fall as well: 200 to 40 counts like 40 to 200. After kPressedWaitMs
        // any steady value is accepted, so that a TPS that hardly moves reaches finishTps and gets
        // its message about too little travel instead of a plain timeout.
        if (steady && (std::abs(steady->value - m_released) > model::SteadyRule{}.tolerance
                       || stepElapsed() >= kPressedWaitMs)) {
            finishTps(steady->value);
        } else if (timedOut) {
            fail(notSteady);
        }
        return;
    }
    case Step::WindowSettle:
        if (steady) {
            // The regime is fixed here for the whole recording; finishWindow uses it to choose the
            // row that gets the result.
            m_regime = unitRegime(steady->value);
            enterStep(Step::WindowRecord, QStringLiteral("Držte otáčky: měřím „%1“, zbývá %2 s.")
                                              .arg(regimeName(m_regime))
                                              .arg(kWindowMs / 1000),
                      QStringLiteral("TPS %1 patří do režimu „%2“.").arg(steady->value).arg(regimeName(m_regime)));
        } else if (timedOut) {
            fail(notSteady);
        }
        return;
    case Step::WindowRecord: {
        // All readings of the step are checked on every tick, and a single one in another regime
        // ends the measurement. The stepper positions are stored for one regime, and readings from
        // two would mix their ranges.
        for (const model::Reading& s : readings) {
            if (unitRegime(s.tps) != m_regime) {
                fail(QStringLiteral("TPS (%1) opustil režim „%2“: držte plyn v klidu a začněte znovu.")
                         .arg(s.tps)
                         .arg(regimeName(m_regime)));
                return;
            }
        }
        // A tick can come after the time is up, so the rest is held at zero. Progress is what has
        // passed: with a quarter of the time left, 100 - 25 gives 75.
        const std::int64_t left = std::max<std::int64_t>(0, kWindowMs - stepElapsed());
        h.progress->setValue(static_cast<int>(100 - left * 100 / kWindowMs));
        // The seconds are rounded up: 2001 ms left shows 3, 1 ms shows 1, and 0 appears only when
        // the time is really over.
        h.instruction->setText(QStringLiteral("Držte otáčky: měřím „%1“, zbývá %2 s.")
                                   .arg(regimeName(m_regime))
                                   .arg((left + 999) / 1000));
        if (left == 0)
            finishWindow();
        return;
    }
    case Step::ProbeSettle:
        if (steady) {
            // Entering a new step moves the start time, so the readings taken while settling stay
            // out of the probe's figures.
            enterStep(Step::ProbeRecord, QStringLiteral("Držte otáčky: zbývá %1 s.").arg(kProbeMs / 1000),
                      QStringLiteral("Měřím sondu; ŘJ se dotazuji každých %1 ms.").arg(kProbePollMs));
        } else if (timedOut) {
            fail(notSteady);
        }
        return;
    case Step::ProbeRecord: {
        // Same countdown as for the window, but the TPS is not checked again while the probe is
        // recorded.
        const std::int64_t left = std::max<std::int64_t>(0, kProbeMs - stepElapsed());
        h.progress->setValue(static_cast<int>(100 - left * 100 / kProbeMs));
        h.instruction->setText(QStringLiteral("Držte otáčky: zbývá %1 s.").arg((left + 999) / 1000));
        if (left == 0)
            finishProbe();
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// TPS

void CalibrationController::startTps()
{
    if (!begin(Procedure::Tps))
        return;
    // The tab is changed only after begin has agreed, so a refused start leaves the user on the
    // tab they were looking at.
    m_view.handles().procedures->setCurrentIndex(0);
    enterStep(Step::TpsReleased, QStringLiteral("Uvolněte plyn úplně a nechte jej v klidu."),
              QStringLiteral("Čekám, až se TPS ustálí…"));
}

void CalibrationController::finishTps(int pressed)
{
    // Stored before the outcome is known, because showTps and tpsProposal work from this member.
    // It replaces the previous measurement even when the new one is refused below.
    m_tpsMeasured = std::pair{m_released, pressed};
    const model::TpsOutcome out = model::proposeTpsBoundaries(m_released, pressed, fractions());
    if (out.refusal == model::TpsRefusal::TravelTooSmall) {
        const int travel = std::abs(pressed - m_released);
        // Too little travel gives no usable end positions, so the measurement is dropped and
        // showTps then clears the proposals and disables the take buttons.
        m_tpsMeasured.reset();
        showTps();
        fail(QStringLiteral("TPS se změnil jen o %1 (%2), méně než %3: to není sešlápnutí plynu. "
                            "Zkontrolujte TPS a jeho připojení a začněte znovu.")
                 .arg(travel)
                 .arg(model::voltsText(travel))
                 .arg(model::voltsText(model::kMinTpsTravel)));
        return;
    }
    m_view.handles().progress->setValue(100);
    showTps();
    // Fractions out of order do not spoil the measurement. It is kept, the procedure ends
    // normally, and the proposal appears as soon as the spin boxes are put in rising order, since
    // each change calls showTps.
    finish(QStringLiteral("Hotovo: uvolněte plyn."),
           out.refusal == model::TpsRefusal::FractionsOutOfOrder
               ? QStringLiteral("Změřeno. Podíly hranic musí stoupat (1. < 2. < 3.): upravte je a návrh se ukáže.")
               : QStringLiteral("Návrh hranic je v tabulce. „Převzít“ jej dá do nastavení nástroje; do ŘJ se nic "
                                "neposílá, dokud je neodešlete."));
}

model::TpsFractions CalibrationController::fractions() const
{
    const auto& f = m_view.handles().tpsFractions;
    // The spin boxes hold percent and the model takes shares of one: 25 becomes 0.25.
    return {f[0]->value() / 100.0, f[1]->value() / 100.0, f[2]->value() / 100.0};
}

// Computed on each call from the measured ends and the present fractions, so the table and the
// take buttons cannot disagree. It is empty before a measurement and whenever the model refuses
// the inputs.
std::optional<model::TpsProposal> CalibrationController::tpsProposal() const
{
    if (!m_tpsMeasured)
        return std::nullopt;
    const auto out = model::proposeTpsBoundaries(m_tpsMeasured->first, m_tpsMeasured->second, fractions());
    if (out.refusal != model::TpsRefusal::None)
        return std::nullopt;
    return out.proposal;
}

void CalibrationController::showTps()
{
    const auto& h = m_view.handles();
    const auto proposal = tpsProposal();
    if (m_tpsMeasured) {
        // Rising means that the pressed value is the higher one: 40 to 200 gives bit 0 = 1, 200 to
        // 40 gives 0.
        const bool rising = m_tpsMeasured->second > m_tpsMeasured->first;
        h.tpsMeasured->setText(QStringLiteral("Uvolněno: %1    Sešlápnuto: %2    Směr: %3 (TPSST bit 0 = %4)")
                                   .arg(countAndVolts(m_tpsMeasured->first), countAndVolts(m_tpsMeasured->second),
                                        directionText(rising))
                                   .arg(rising ? 1 : 0));
    }
    const int regs[3] = {model::reg::TPSVol, model::reg::TPSMaly, model::reg::TPSVelky};
    for (int r = 0; r < 3; ++r) {
        const int now = m_document.reg(regs[r]);
        CalibrationView::setCell(h.tpsTable, r, CalibrationView::kTpsNow, countAndVolts(now));
        const QString proposed = proposal ? countAndVolts(proposal->boundaries[static_cast<std::size_t>(r)]) : QString();
        // Green marks a proposal that would change the register; one equal to the current value
        // stays plain.
        CalibrationView::setCell(h.tpsTable, r, CalibrationView::kTpsProposed, proposed,
                                 proposal && proposal->boundaries[static_cast<std::size_t>(r)] != now ? Tint::Good
                                                                                                      : Tint::None);
    }
    // The fourth row is not a boundary but the direction, held in bit 0 of TPSST.
    const bool nowRising = model::BitIsSet(m_document.reg(model::reg::TPSST), 0);
    CalibrationView::setCell(h.tpsTable, 3, CalibrationView::kTpsNow, directionText(nowRising));
    CalibrationView::setCell(h.tpsTable, 3, CalibrationView::kTpsProposed,
                             proposal ? directionText(proposal->rising) : QString(),
                             proposal && proposal->rising != nowRising ? Tint::Good : Tint::None);
    for (QPushButton* b : h.tpsTake)
        b->setEnabled(proposal.has_value());
    h.tpsTakeAll->setEnabled(proposal.has_value());
}

void CalibrationController::takeTps(int row)
{
    // Rows 0 to 2 are the boundaries in the order of the table, and row 3 is the direction. Only
    // the document is written here; nothing is sent to the unit.
    const auto proposal = tpsProposal();
    if (!proposal || row < 0 || row >= CalibrationView::kTpsRows)
        return;
    if (row < 3) {
        const int regs[3] = {model::reg::TPSVol, model::reg::TPSMaly, model::reg::TPSVelky};
        // The cast keeps the low eight bits, so the proposed boundaries have to lie between 0 and
        // 255.
        m_document.setRegister(regs[row], static_cast<std::uint8_t>(proposal->boundaries[static_cast<std::size_t>(row)]));
    } else {
        // The new value is built from the current TPSST, not from the direction alone, because the
        // register is written as a whole.
        m_document.setRegister(model::reg::TPSST,
                               model::tpsstWithDirection(m_document.reg(model::reg::TPSST), proposal->rising));
    }
}

void CalibrationController::takeAllTps()
{
    // Each call computes the proposal again. It depends on the measured ends and the fractions,
    // not on the registers, so writing one row does not shift the next.
    for (int r = 0; r < CalibrationView::kTpsRows; ++r)
        takeTps(r);
}

// ---------------------------------------------------------------------------------------------
// Stepper windows

int CalibrationController::unitRegister(int number) const
{
    // What the unit is known to hold comes first; the document's own value stands in for a
    // register not known from the unit.
    return m_document.unit().unitValue(number).value_or(m_document.reg(number));
}

model::Regime CalibrationController::unitRegime(int tps) const
{
    // The unit regulates by the boundaries it holds, whatever the tool's block says meanwhile.
    return model::loadRegime(tps, m_document.tpsRising(), unitRegister(model::reg::TPSVol),
                             unitRegister(model::reg::TPSMaly), unitRegister(model::reg::TPSVelky));
}

void CalibrationController::startWindow()
{
    // begin makes the same check, but it has to come first here, or a call during another
    // procedure could replace that procedure's message with the one below.
    if (m_procedure != Procedure::None)
        return;
    // unitRegister would quietly fall back to the document's values, and the regime or the switch
    // count could then rest on numbers the unit does not use. So all four registers must be known
    // from the unit before the start.
    const bool known = std::all_of(std::begin(kWindowRegisters), std::end(kWindowRegisters),
                                   [this](int n) { return m_document.unit().unitValue(n).has_value(); });
    if (!known) {
        // Which regime the TPS is in and when the probe switches come from the unit's configuration.
        m_view.handles().message->setText(QStringLiteral(
            "Nejprve načtěte konfiguraci z ŘJ: režim určují hranice TPS a přepnutí práh lambdy, které nástroj zatím nezná."));
        return;
    }
    if (!begin(Procedure::Window))
        return;
    m_view.handles().procedures->setCurrentIndex(1);
    enterStep(Step::WindowSettle,
              QStringLiteral("Držte otáčky stálé v režimu, který chcete změřit (asi %1 s).").arg(kWindowMs / 1000),
              QStringLiteral("Čekám, až se TPS ustálí…"));
}

void CalibrationController::finishWindow()
{
    const int threshold = unitRegister(model::reg::HraNapLambda);
    // The readings are those of WindowRecord alone, since stepReadings counts from the start of
    // that step. An empty result and too few switches are refused alike; the message then gives 0
    // or the number seen.
    const auto seen = model::observeWindow(stepReadings(), threshold);
    if (!seen || seen->switches < model::kMinWindowSwitches) {
        fail(QStringLiteral("Sonda za %1 s přepnula jen %2× (potřeba aspoň %3×): regulace nepracovala, polohy "
                            "krokového motoru nic neříkají. Zkontrolujte sondu a zahřátí motoru a začněte znovu.")
                 .arg(kWindowMs / 1000)
                 .arg(seen ? seen->switches : 0)
                 .arg(model::kMinWindowSwitches));
        return;
    }
    // Only the row of this regime is replaced. Results of the other regimes stay, so the table can
    // be filled one measurement after another.
    m_windows[static_cast<std::size_t>(m_regime)] = *seen;
    m_view.handles().progress->setValue(100);
    showWindows();
    finish(QStringLiteral("Hotovo: „%1“ změřen.").arg(regimeName(m_regime)),
           QStringLiteral("Návrh okna je v tabulce; další režim změříte znovu tlačítkem „Změřit okno“. Do ŘJ se "
                          "nic neposílá, dokud návrh nepřevezmete a neodešlete."));
}

std::optional<model::WindowProposal> CalibrationController::windowProposal(int regime) const
{
    const auto& seen = m_windows[static_cast<std::size_t>(regime)];
    if (!seen)
        return std::nullopt;
    // The measured range is stored without the margin, which is applied here; changing the spin
    // box therefore works on measurements already made.
    return model::proposeWindow(*seen, m_view.handles().windowMargin->value());
}

void CalibrationController::showWindows()
{
    const auto& h = m_view.handles();
    bool any = false;
    for (int r = 0; r < model::kRegimeCount; ++r) {
        const auto regime = static_cast<model::Regime>(r);
        const int max = m_document.reg(model::positionMaxRegister(regime));
        const int min = m_document.reg(model::positionMinRegister(regime));
        // Current and proposed windows are written as Max / Min, while the observed range below
        // runs from lowest to highest.
        CalibrationView::setCell(h.windowTable, r, CalibrationView::kWinNow, QStringLiteral("%1 / %2").arg(max).arg(min));
        const auto& seen = m_windows[static_cast<std::size_t>(r)];
        const auto proposal = windowProposal(r);
        CalibrationView::setCell(h.windowTable, r, CalibrationView::kWinSeen,
                                 seen ? QStringLiteral("%1–%2").arg(seen->lowest).arg(seen->highest) : QString());
        CalibrationView::setCell(h.windowTable, r, CalibrationView::kWinTypical,
                                 seen ? QString::number(seen->typical) : QString());
        // Switches per second over the observed span: 12 switches in 8000 ms give 1000 * 12 / 8000
        // = 1.5. A span of zero would divide by zero, so it shows 0.0.
        CalibrationView::setCell(
            h.windowTable, r, CalibrationView::kWinSwitches,
            seen ? QStringLiteral("%1 (%2/s)")
                       .arg(seen->switches)
                       .arg(decimal(seen->spanMs > 0 ? 1000.0 * seen->switches / static_cast<double>(seen->spanMs) : 0.0, 1))
                 : QString());
        CalibrationView::setCell(h.windowTable, r, CalibrationView::kWinProposed,
                                 proposal ? QStringLiteral("%1 / %2").arg(proposal->max).arg(proposal->min) : QString(),
                                 proposal && (proposal->max != max || proposal->min != min) ? Tint::Good : Tint::None);
        h.windowTake[static_cast<std::size_t>(r)]->setEnabled(proposal.has_value());
        // One measured regime is enough for the button that takes them all, because takeWindow
        // skips the regimes without a proposal.
        any = any || proposal.has_value();
    }
    h.windowTakeAll->setEnabled(any);
}

void CalibrationController::takeWindow(int regime)
{
    if (regime < 0 || regime >= model::kRegimeCount)
        return;
    const auto proposal = windowProposal(regime);
    if (!proposal)
        return;
    const auto r = static_cast<model::Regime>(regime);
    const int maxReg = model::positionMaxRegister(r);
    const int minReg = model::positionMinRegister(r);
    // In an order that never leaves Max under Min on the way, so that no editor's rule steps in.
    if (proposal->max >= m_document.reg(minReg)) {
        // Going from 100 / 60 to 180 / 120, Max is raised first; writing Min first would put 120
        // over the old Max of 100.
        m_document.setRegister(maxReg, static_cast<std::uint8_t>(proposal->max));
        m_document.setRegister(minReg, static_cast<std::uint8_t>(proposal->min));
    } else {
        // Going from 100 / 60 to 50 / 20, Min is lowered first; writing Max first would put 50
        // under the old Min of 60.
        m_document.setRegister(minReg, static_cast<std::uint8_t>(proposal->min));
        m_document.setRegister(maxReg, static_cast<std::uint8_t>(proposal->max));
    }
}

void CalibrationController::takeAllWindows()
{
    for (int r = 0; r < model::kRegimeCount; ++r)
        takeWindow(r);
}

// ---------------------------------------------------------------------------------------------
// Probe test

void CalibrationController::startProbe()
{
    // The poll interval is touched only after begin has agreed, so a refused start leaves the
    // engine polling as before.
    if (!begin(Procedure::Probe))
        return;
    m_view.handles().procedures->setCurrentIndex(2);
    // The switches of a probe last tens of milliseconds: the line's limit is a poll every 10 ms.
    m_savedPollMs = m_engine.pollInterval();
    // The former interval must be read before this call, or restorePoll would bring back the fast
    // one. The faster polling already runs while the TPS settles, so the recording has it from its
    // first reading.
    m_engine.setPollInterval(kProbePollMs);
    enterStep(Step::ProbeSettle, QStringLiteral("Držte otáčky stálé, asi 2500 ot/min (%1 s).").arg(kProbeMs / 1000),
              QStringLiteral("Čekám, až se TPS ustálí…"));
}

void CalibrationController::finishProbe()
{
    // Figures and verdicts are stored together, so the page and the report show the same judgement
    // of the same recording.
    ProbeResult result;
    result.figures = model::probeFigures(stepReadings());
    result.verdicts = model::judgeProbe(result.figures);
    m_probe = result;
    m_view.handles().progress->setValue(100);
    showProbe();
    finish(QStringLiteral("Hotovo."), result.verdicts.healthy()
                                          ? QStringLiteral("Sonda odpovídá mezím zdravé sondy.")
                                          : QStringLiteral("Sonda nevyhovuje: viz řádky označené „mimo mez“."));
}

void CalibrationController::showProbe()
{
    const auto& h = m_view.handles();
    const model::ProbeLimits limits;
    using V = CalibrationView;
    // The limits, the values and the verdicts below are three arrays in one row order: lowest,
    // highest, switching, rich share, lean to rich, rich to lean, ratio. A row added or moved in
    // one must be moved in all. The last limit is symmetrical: a maxRatio of 2 would read 0.5–2.0.
    const QString limitTexts[V::kProbeRows] = {
        QStringLiteral("pod %1").arg(model::voltsText(limits.leanBelow)),
        QStringLiteral("nad %1").arg(model::voltsText(limits.richAbove)),
        QStringLiteral("aspoň %1").arg(decimal(limits.minSwitchesPerSecond, 1)),
        QStringLiteral("%1–%2 %").arg(std::lround(limits.minRichShare * 100)).arg(std::lround(limits.maxRichShare * 100)),
        QStringLiteral("≤ %1 ms, nejhůř ≤ %2").arg(limits.maxMedianMs).arg(limits.maxWorstMs),
        QStringLiteral("≤ %1 ms, nejhůř ≤ %2").arg(limits.maxMedianMs).arg(limits.maxWorstMs),
        QStringLiteral("%1–%2").arg(decimal(1.0 / limits.maxRatio, 1), decimal(limits.maxRatio, 1)),
    };
    for (int r = 0; r < V::kProbeRows; ++r)
        V::setCell(h.probeTable, r, V::kProbeLimit, limitTexts[r]);
    // The limits are shown even before a test; the values and verdicts wait for a result.
    if (!m_probe) {
        h.probeVerdict->setText(QString());
        return;
    }
    const model::ProbeFigures& f = m_probe->figures;
    const model::ProbeVerdicts& v = m_probe->verdicts;
    // Figures that a recording may lack are optional and leave their cell empty, so each is tested
    // before it is dereferenced.
    const QString values[V::kProbeRows] = {
        f.lowest ? model::voltsText(*f.lowest) : QString(),
        f.highest ? model::voltsText(*f.highest) : QString(),
        QStringLiteral("%1 (%2×)").arg(decimal(f.switchesPerSecond, 2)).arg(f.switches),
        f.richShare ? QStringLiteral("%1 %").arg(std::lround(*f.richShare * 100)) : QString(),
        timesText(f.leanToRich),
        timesText(f.richToLean),
        f.ratio() ? decimal(*f.ratio(), 2) : QString(),
    };
    const model::Verdict verdicts[V::kProbeRows] = {v.lowest,     v.highest,    v.switching, v.richShare,
                                                    v.leanToRich, v.richToLean, v.ratio};
    for (int r = 0; r < V::kProbeRows; ++r) {
        V::setCell(h.probeTable, r, V::kProbeValue, values[r]);
        V::setCell(h.probeTable, r, V::kProbeVerdict, verdictText(verdicts[r]), verdictTint(verdicts[r]));
    }
    // QString::arg replaces every occurrence of the lowest marker, so the one resolution value
    // fills both places of %1.
    h.probeResolution->setText(QStringLiteral("Časy po %1 ms: ŘJ byla dotazována každých %1 ms, %2 odečtů za %3 s.")
                                   .arg(f.resolutionMs)
                                   .arg(f.samples)
                                   .arg(decimal(static_cast<double>(f.spanMs) / 1000.0, 1)));
    h.probeVerdict->setText(v.healthy() ? QStringLiteral("Sonda v pořádku.")
                                        : QStringLiteral("Sonda nevyhovuje: líná, posunutá nebo regulace nepracuje."));
    QPalette p = h.probeVerdict->palette();
    p.setColor(QPalette::WindowText, v.healthy() ? QColor(0, 128, 0) : QColor(200, 0, 0));
    h.probeVerdict->setPalette(p);
}

QStringList CalibrationController::probeReportLines() const
{
    QStringList lines;
    // Without a completed test the report gets no lines at all, not a heading or a row of dashes.
    if (!m_probe)
        return lines;
    // Shorter than the page's table: a report line is half the page wide.
    const model::ProbeFigures& f = m_probe->figures;
    const model::ProbeVerdicts& v = m_probe->verdicts;
    const model::ProbeLimits limits;
    const auto line = [&lines](const char* name, const QString& value, const QString& limit, model::Verdict verdict) {
        // The four strings are put in by one arg call, in a single pass, so a percent sign inside
        // a value or limit is not taken for a marker.
        lines << QStringLiteral("%1: %2 (%3) – %4").arg(QString::fromUtf8(name), value, limit, verdictText(verdict));
    };
    const auto times = [](const model::ResponseTimes& t) {
        return t.ms.empty() ? QStringLiteral("–") : QStringLiteral("%1 / %2 ms").arg(*t.median()).arg(*t.worst());
    };
    const QString timeLimit = QStringLiteral("≤ %1 / %2").arg(limits.maxMedianMs).arg(limits.maxWorstMs);
    line("Nejnižší napětí", f.lowest ? model::voltsText(*f.lowest) : QStringLiteral("–"),
         QStringLiteral("pod %1").arg(model::voltsText(limits.leanBelow)), v.lowest);
    line("Nejvyšší napětí", f.highest ? model::voltsText(*f.highest) : QStringLiteral("–"),
         QStringLiteral("nad %1").arg(model::voltsText(limits.richAbove)), v.highest);
    line("Přepnutí za sekundu", decimal(f.switchesPerSecond, 2),
         QStringLiteral("aspoň %1").arg(decimal(limits.minSwitchesPerSecond, 1)), v.switching);
    line("Podíl času bohatá", f.richShare ? QStringLiteral("%1 %").arg(std::lround(*f.richShare * 100)) : QStringLiteral("–"),
         QStringLiteral("%1–%2 %").arg(std::lround(limits.minRichShare * 100)).arg(std::lround(limits.maxRichShare * 100)),
         v.richShare);
    line("Odezva chudá → bohatá (medián / nejhůř)", times(f.leanToRich), timeLimit, v.leanToRich);
    line("Odezva bohatá → chudá (medián / nejhůř)", times(f.richToLean), timeLimit, v.richToLean);
    line("Poměr odezev", f.ratio() ? decimal(*f.ratio(), 2) : QStringLiteral("–"),
         QStringLiteral("%1–%2").arg(decimal(1.0 / limits.maxRatio, 1), decimal(limits.maxRatio, 1)), v.ratio);
    const auto& h = m_view.handles();
    // The last two lines are read back from the page's labels, so showProbe must have run since
    // m_probe was set; finishProbe does both in that order.
    lines << h.probeResolution->text() << h.probeVerdict->text();
    return lines;
}

// Follows m_procedure alone, so callers change that first. The take buttons are not handled here:
// they depend on whether there is a proposal, and the show methods set them.
void CalibrationController::setEnabled()
{
    const auto& h = m_view.handles();
    const bool idle = m_procedure == Procedure::None;
    h.tpsStart->setEnabled(idle);
    h.windowStart->setEnabled(idle);
    h.probeStart->setEnabled(idle);
    h.cancel->setEnabled(!idle);
}

}  // namespace vorn::pages
