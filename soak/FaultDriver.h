#pragma once
// Runs a fault plan against a running vornsim-unit for a given time: switches the faults, hangs the
// line up and plugs a new one in, and watches the unit's counters twice a second to see that the
// tool keeps polling and finds every new line by itself. The last part of the run is calm (no
// fault, the line up), so that the end shows whether the tool came through in working order.

#include "soak/FaultPlan.h"
#include "soak/UnitProcess.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorn::soak {

class FaultDriver : public QObject {
    Q_OBJECT
public:
    struct Config {
        int durationMs = 600'000;
        int pollIntervalMs = 250;  // the tool's, for what "still polling" means
        std::uint64_t seed = 1;
    };
    // How often the unit's counters are read.
    static constexpr int kStatsEveryMs = 500;

    FaultDriver(UnitProcess& unit, Config config, QObject* parent = nullptr);

    void start();
    [[nodiscard]] double elapsedSeconds() const { return static_cast<double>(m_clock.elapsed()) / 1000.0; }
    [[nodiscard]] int calmMs() const { return m_calmMs; }
    [[nodiscard]] bool calm() const { return m_calm; }

    // What was done: steps by fault name ("hang-up" and "replug" included).
    [[nodiscard]] const std::map<std::string, int>& steps() const { return m_steps; }
    [[nodiscard]] int replugs() const { return m_replugs; }
    [[nodiscard]] int reconnects() const { return m_reconnects; }
    [[nodiscard]] double slowestReconnectSeconds() const { return m_slowestReconnect; }
    // The unit's stats line at the end of the run.
    [[nodiscard]] const std::string& finalStats() const { return m_finalStats; }
    // Polls the unit received in the last `seconds` of the run, and in the calm part after the
    // tool has had time to find a new line.
    [[nodiscard]] std::uint64_t pollsInLast(double seconds) const;
    // Everything that went wrong, in words.
    [[nodiscard]] const std::vector<std::string>& violations() const { return m_violations; }

signals:
    void calmBegan();
    void finished();

private:
    void runStep();
    void replug(int holdMs);
    void beginCalm();
    void finish();
    void askStats();
    void onStats(const std::string& line);
    void violation(std::string text);

    UnitProcess& m_unit;
    Config m_config;
    FaultPlan m_plan;
    int m_calmMs = 0;
    QElapsedTimer m_clock;
    QTimer m_stepTimer;
    QTimer m_statsTimer;
    QTimer m_endTimer;
    QTimer m_calmTimer;
    bool m_calm = false;
    bool m_lineMayBeDown = false;  // a hang-up was set and no new line has come since

    std::map<std::string, int> m_steps;
    int m_replugs = 0;
    int m_reconnects = 0;
    double m_slowestReconnect = 0;
    // After a replug: when it was answered and the polls the unit had counted then. The tool has
    // found the new line when the count moves on.
    bool m_awaitingReconnect = false;
    double m_replugAt = 0;
    std::uint64_t m_pollsAtReplug = 0;
    bool m_baselinePending = false;

    std::vector<std::pair<double, std::uint64_t>> m_polls;  // (seconds, polls the unit counted)
    std::string m_finalStats;
    std::vector<std::string> m_violations;
};

}  // namespace vorn::soak
