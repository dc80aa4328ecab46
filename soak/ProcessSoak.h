#pragma once
// Part one of the soak: the real program, started as a technician starts it (offscreen, its own
// working folder with a TESTER.INI naming the unit's link, its own runtime folder for the instance
// lock), against vornsim-unit while the faults switch. The program is driven through its test
// driver (VORN_TEST_DRIVER: commands on its standard input, what it did and every box that showed on
// its standard output) as part two drives the tool's objects: the read buttons and a "zapisz" now
// and then, OK on the boxes, and at the end the window's close box with the question answered. What
// is checked is what shows from outside: it is still running and polling at the end, it asks on
// closing exactly when the unit took register writes it never stored, it ends by itself once
// closed, and its memory, descriptors, CPU share and standard error stay quiet.

#include "soak/FaultDriver.h"
#include "soak/ProcStats.h"
#include "soak/Report.h"
#include "soak/SoakOptions.h"
#include "soak/UnitProcess.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vorn::soak {

class ProcessSoak : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleEveryMs = 5000;

    explicit ProcessSoak(SoakOptions options, QObject* parent = nullptr);
    ~ProcessSoak() override;

    // Starts the unit, the program and the fault plan; false (and why) when one cannot start.
    bool start(std::string& error);

signals:
    // The run is over; the report has been printed.
    void done(bool passed);

private:
    void sample();
    void click();
    void finalRead(const char* button);
    void command(const QString& line);
    void readToolOutput();
    void finish();
    [[nodiscard]] double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }

    SoakOptions m_options;
    QTemporaryDir m_work;
    std::unique_ptr<UnitProcess> m_unit;
    QProcess m_tool;
    std::unique_ptr<FaultDriver> m_driver;
    QTimer m_sampleTimer;
    QTimer m_clickTimer;
    QElapsedTimer m_clock;
    std::uint64_t m_rng = 0;
    std::map<std::string, int> m_clicks;
    int m_readClicks = 0;
    std::vector<double> m_clickTimes;  // every click, on m_clock
    std::int64_t m_clockNs = 0;        // the monotonic clock when m_clock started
    // What the program's driver wrote, with the time it was read.
    QByteArray m_toolOut;
    std::vector<std::pair<double, QString>> m_toolLines;
    SampleSeries m_samples;
    std::vector<std::string> m_violations;
};

}  // namespace vorn::soak
