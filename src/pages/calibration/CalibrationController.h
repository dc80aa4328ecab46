#pragma once
// The page "Kalibrace": the three guided procedures as a sequence of steps on the live readings,
// each waiting for a steady reading before it measures, with "Zrušit" at every step. The results
// stand beside the current values; proposals reach the tool's block only with "Převzít", through
// the document like any edit, and nothing is sent: the technician sends from the registers page.
// While the probe test runs the unit is polled every 10 ms; afterwards at the interval it had. The
// readings come from the document's trace, each stamped once when it came.

#include "link/LinkEngine.h"
#include "link/Timer.h"
#include "model/Calibration.h"
#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "pages/PageContext.h"
#include "pages/calibration/CalibrationView.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vorn::pages {

class InSight;

class CalibrationController : public QObject {
    Q_OBJECT
public:
    enum class Procedure { None, Tps, Window, Probe };

    static constexpr int kTickMs = 100;
    static constexpr int kProbePollMs = 10;
    static constexpr std::int64_t kWindowMs = 20'000;
    static constexpr std::int64_t kProbeMs = 30'000;
    // How long a step waits for a steady reading before it gives up.
    static constexpr std::int64_t kSteadyTimeoutMs = 20'000;
    // A pressed pedal that reads like the released one is taken after this long (and then refused
    // as too small a travel), so that a sensor that does not move ends the procedure.
    static constexpr std::int64_t kPressedWaitMs = 6'000;

    CalibrationController(CalibrationView& view, const PageContext& page);
    ~CalibrationController() override;

    void startTps();
    void startWindow();
    void startProbe();
    // Ends the running procedure at its step; nothing is taken, the poll goes back to its interval.
    void cancel();
    [[nodiscard]] Procedure running() const { return m_procedure; }

    // The TPS proposal's rows (0..2 the boundaries, 3 the direction), a regime's window, or all.
    void takeTps(int row);
    void takeAllTps();
    void takeWindow(int regime);
    void takeAllWindows();

    // The last probe test, for the service report: its figures and verdicts, when one has run.
    struct ProbeResult {
        model::ProbeFigures figures;
        model::ProbeVerdicts verdicts;
    };
    [[nodiscard]] const std::optional<ProbeResult>& probeResult() const { return m_probe; }
    // The probe test as lines of text (figure, value, limit, verdict), empty before one has run.
    [[nodiscard]] QStringList probeReportLines() const;

private:
    enum class Step { None, TpsReleased, TpsPressed, WindowSettle, WindowRecord, ProbeSettle, ProbeRecord };

    [[nodiscard]] bool begin(Procedure procedure);
    void enterStep(Step step, const QString& instruction, const QString& message);
    void finish(const QString& instruction, const QString& message);
    void fail(const QString& message);
    // The readings since the step began.
    [[nodiscard]] std::span<const model::Reading> stepReadings() const;
    void onTick();
    [[nodiscard]] std::int64_t stepElapsed() const;
    void restorePoll();

    void finishTps(int pressed);
    void finishWindow();
    void finishProbe();

    void showTps();
    void showWindows();
    void showProbe();
    [[nodiscard]] model::TpsFractions fractions() const;
    [[nodiscard]] std::optional<model::TpsProposal> tpsProposal() const;
    [[nodiscard]] std::optional<model::WindowProposal> windowProposal(int regime) const;
    void setEnabled();
    // A register as the unit holds it (as last read or sent), else as the tool's block has it.
    [[nodiscard]] int unitRegister(int number) const;
    [[nodiscard]] model::Regime unitRegime(int tps) const;

    CalibrationView& m_view;
    InSight* m_showCurrent = nullptr;  // the current values, when the page is in sight
    model::ConfigDocument& m_document;
    link::LinkEngine& m_engine;
    const model::Clock& m_clock;
    std::unique_ptr<link::Timer> m_tick;

    Procedure m_procedure = Procedure::None;
    Step m_step = Step::None;
    std::int64_t m_stepStartMs = 0;
    std::optional<int> m_savedPollMs;

    int m_released = 0;
    std::optional<std::pair<int, int>> m_tpsMeasured;  // released, pressed
    model::Regime m_regime = model::Regime::Idle;
    std::array<std::optional<model::WindowObservation>, model::kRegimeCount> m_windows{};
    std::optional<ProbeResult> m_probe;
};

}  // namespace vorn::pages
