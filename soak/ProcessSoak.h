#pragma once
// Part one of the soak: the real program, started as a technician starts it (offscreen, its own
// working folder with a TESTER.INI naming the unit's link, its own runtime folder for the instance
// lock), against vornsim-unit while the faults switch. The program has no automation channel, so
// what is checked is what shows from outside: it is still running and polling at the end, and its
// memory, descriptors, CPU share and standard error stay quiet.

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

#include <memory>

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
    void finish();

    SoakOptions m_options;
    QTemporaryDir m_work;
    std::unique_ptr<UnitProcess> m_unit;
    QProcess m_tool;
    std::unique_ptr<FaultDriver> m_driver;
    QTimer m_sampleTimer;
    QElapsedTimer m_clock;
    SampleSeries m_samples;
    std::vector<std::string> m_violations;
};

}  // namespace vorn::soak
