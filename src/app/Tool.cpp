#include "app/Tool.h"

#include "app/ClosePolicy.h"
#include "app/StatusWords.h"
#include "app/UnitTracking.h"
#include "pages/lambda/LambdaView.h"
#include "pages/registers/RegistersView.h"
#include "ui/LinkStatusBar.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStringList>

namespace vorn::app {

namespace {

pages::PageViews firstPage(ui::MainWindow& form)
{
    pages::PageViews views;
    pages::addFirstPage(form, views);
    return views;
}

const QString kNewConfigFile = QStringLiteral("Novy.cfg");

// Recordings of sessions live beside the configuration files.
QString logsFolder(const QString& workDir) { return QDir(workDir).filePath(QStringLiteral("data/logs")); }

}  // namespace

Tool::Tool(Settings settings, link::Port& port, link::TimerFactory& timers, model::Clock& clock,
           ui::MainWindow& form, QString workDir, Start start)
    : m_settings(std::move(settings)),
      m_clock(clock),
      m_form(form),
      m_workDir(std::move(workDir)),
      m_engine(port, timers),
      m_views(firstPage(form)),
      m_liveFrames(m_document, timers, clock),
      m_timers(timers),
      m_start(start),
      m_page{m_document, m_engine, form, timers, clock, &m_liveFrames},
      m_config(*m_views.registers, m_page),
      m_store(QDir(m_workDir).filePath(QStringLiteral("data"))),
      m_vehicleStore(QDir(m_workDir).filePath(QStringLiteral("data/vozidla"))),
      m_history(QDir(m_workDir).filePath(QStringLiteral("data/history"))),
      m_historyKeeper(m_document, m_history, [this](const QString& text) { m_form.linkStatus()->setEventText(text); }),
      m_historyList(m_history.folder()),
      m_vehicleHistoryList(QString())
{
    if (m_start == Start::AllAtOnce)
        buildOtherPages();
    // Made after the pages' controllers, so that its timers come after theirs on the manual clock.
    m_link = std::make_unique<LinkSupervisor>(m_engine, timers, clock, form);
    m_portSearch = std::make_unique<PortSearch>(*form.linkStatus(), timers,
                                                [this] { return m_engine.isOpen() ? m_link->portName() : QString(); });
    m_engine.setClock(&m_clock);
    wireLink();
    connect(&m_document, &model::ConfigDocument::syncChanged, this, &Tool::showSync);
    showSync();
    // Its timer comes after the link supervisor's on the manual clock.
    m_closePolicy = std::make_unique<ClosePolicy>(m_document, m_engine, m_config, form, timers);

    connect(m_views.registers->endButton(), &QPushButton::clicked, &m_form, &QWidget::close);
    // The status bar's list of events gives each the time the tool keeps.
    m_form.linkStatus()->setTimeSource([this] {
        const model::CivilTime now = m_clock.timeOfDay();
        return QTime(now.hour, now.minute, now.second);
    });
    m_form.installEventFilter(this);
}

Tool::~Tool() { m_form.removeEventFilter(this); }

void Tool::wireLink()
{
    link::LinkEvents ev;
    ev.liveValues = [this](std::uint8_t tps, std::uint8_t lambda, std::uint8_t position) {
        // Stamped once, here, by the tool's clock; every page reads the document's reading.
        m_document.takeReading(m_clock.nowMs(), {tps, lambda, position});
    };
    // Every page shows a configuration from the unit from the document.
    ev.configuration = [this](const model::ConfigBytes& block) {
        m_document.takeBlock(block, model::ConfigDocument::Source::Unit);
    };
    // The line opens only once every page is there (see afterFirstFrame).
    ev.emulationCode = [this](std::uint8_t code) {
        m_recording->onEmulationCode(code);
        return m_emulationSession.onStateByte(code);
    };
    ev.frameSent = [this](const link::SentFrame& frame) {
        m_recording->onFrameWritten(frame.bytes);
        m_link->onFrameSent(frame, m_document.unit());
        trackSent(m_document, frame);
        markDiagnosticsOutdated(frame);
    };
    ev.operationEnded = [this](const link::OperationEnd& end) { m_link->onOperationEnded(end); };
    ev.diagnostics = [this](const std::array<std::uint8_t, 34>& reply) {
        m_diagnostics->onDiagnosticsReply(reply);
        m_vehicles->onDiagnostics(reply);
    };
    ev.linkState = [this](model::LinkState s, const std::string& reason) {
        m_document.lineChanged(s == model::LinkState::Open);
        if (s != model::LinkState::Open)
            m_closePolicy->lineLost();
        m_link->onLinkState(s, reason);
    };
    ev.notConnected = [this] { m_link->onNotConnected(); };
    m_engine.setEvents(std::move(ev));
}

void Tool::buildOtherPages()
{
    pages::addOtherPages(m_form, m_views);
    m_readout = std::make_unique<pages::ReadoutController>(*m_views.readout, m_page);
    m_lambda = std::make_unique<pages::LambdaController>(*m_views.lambda, m_page);
    m_files = std::make_unique<pages::FilesController>(*m_views.files, m_page, m_store);
    m_vehicles = std::make_unique<pages::VehicleController>(*m_views.files, m_page, m_vehicleStore);
    m_emulation = std::make_unique<pages::EmulationController>(*m_views.lambda, m_emulationSession);
    m_diagnostics = std::make_unique<pages::DiagnosticsController>(*m_views.diagnostics, m_page);
    m_chart = std::make_unique<pages::ChartController>(*m_views.chart, m_page, logsFolder(m_workDir));
    m_recording = std::make_unique<pages::RecordingController>(*m_views.chart, m_page, logsFolder(m_workDir));
    // A read for comparing is a read of the unit: what the unit holds and the history follow it,
    // the editors stay, the page shows it and the status bar says whether the unit differs.
    m_compare = std::make_unique<pages::CompareController>(*m_views.compare, m_document, m_store, m_historyList, [this] {
        m_engine.readConfiguration(link::Purpose::CompareRead, [this](const link::OperationEnd& end) {
            if (end.outcome != link::Outcome::Answered || !m_document.unitObserved(end.reply))
                return;
            m_compare->showUnitRead(end.reply);
            m_link->showCompareRead(m_document.unit().differing(m_document.block()));
        });
    });
    // A copy written after the document's notice (in the background) is listed once it is there.
    connect(&m_historyKeeper, &HistoryKeeper::kept, m_compare.get(), &pages::CompareController::refreshSources);
    m_calibration = std::make_unique<pages::CalibrationController>(*m_views.calibration, m_page);
    m_report = std::make_unique<pages::ReportController>(*m_views.diagnostics, m_page,
                                                         QDir(m_workDir).filePath(QStringLiteral("data")));
    m_report->setProbeTest([this] { return m_calibration->probeReportLines(); });
    m_report->setVisitSource([this] { return m_vehicles->visit(); });
    connect(m_vehicles.get(), &pages::VehicleController::currentChanged, this, &Tool::followVehicle);
}

void Tool::followVehicle()
{
    using Vehicles = store::VehicleStore;
    const QDir data(QDir(m_workDir).filePath(QStringLiteral("data")));
    const QString logs = m_vehicles->folderFor(Vehicles::kLogs, logsFolder(m_workDir));
    m_historyKeeper.setFolder(m_vehicles->folderFor(Vehicles::kHistory, m_historyList.folder()));
    m_recording->setFolder(logs);
    m_chart->setRecordingsFolder(logs);
    m_report->setVehicle(m_vehicles->current(),
                         m_vehicles->folderFor(Vehicles::kReports, data.filePath(QStringLiteral("reports"))));
    m_vehicleHistoryList.setFolder(m_vehicles->folderFor(Vehicles::kHistory, {}));
    m_compare->setVehicleHistory(m_vehicles->current() ? &m_vehicleHistoryList : nullptr,
                                 m_vehicles->current() ? m_vehicles->current()->registration : QString());
}

void Tool::FormCreate()
{
    if (m_settings.fileMissing()) {
        m_form.dialogs().information(kMissingFileCaption.toString(),
                                     kMissingFileText.toString());
        // A stop while the box was open ends the tool: nothing is opened or created any more.
        if (m_closed)
            return;
    }

    for (int n = 1; n <= kButtonCaptionCount; ++n)
        m_form.setButtonCaption(n, m_settings.buttonCaption(n));
    m_engine.setPollInterval(m_settings.pollIntervalMs());
    if (m_settings.source() == SettingsSource::Unreadable)
        m_form.linkStatus()->setNotice(settingsUnreadableText(QFileInfo(m_settings.filePath()).fileName()));
    m_form.setWindowTitle(ui::windowTitle(kNewConfigFile));
    m_engine.setEmulationActive(false);
    m_config.ShowLoadRegime();

    if (m_start == Start::WindowFirst && !m_form.firstFrameShown())
        connect(&m_form, &ui::MainWindow::firstFrame, this, &Tool::afterFirstFrame, Qt::SingleShotConnection);
    else
        afterFirstFrame();
}

void Tool::afterFirstFrame()
{
    // A stop during start-up ends it: nothing is opened or created any more.
    if (m_closed || m_linkStarted)
        return;
    if (!otherPagesBuilt()) {
        buildOtherPages();
        // Pages built after a block came show it as if they had been there.
        if (m_document.blockTaken()) {
            m_readout->PlaceThresholdMarkers();
            m_lambda->ShowBlockChoices();
        }
    }
    setUpOtherPages();
    startLink();
}

void Tool::setUpOtherPages()
{
    std::array<QString, pages::EmulationController::kNameCount> emulationNames{};
    for (int c = 0; c < kEmulationNameCount && c < pages::EmulationController::kNameCount; ++c)
        emulationNames[static_cast<std::size_t>(c)] = m_settings.emulationName(c);
    m_emulation->setEmulationNames(emulationNames);
    // TESTER.INI's register names (its default where it gives none) label the emulation limit edits.
    std::array<QString, model::kRegisterCount> limitNames{};
    for (int n = 1; n <= model::kRegisterCount; ++n)
        limitNames[static_cast<std::size_t>(n - 1)] = m_settings.registerName(n);
    m_lambda->setLimitNames(limitNames);
    // The captions of the buttons on these pages.
    for (int n = 1; n <= kButtonCaptionCount; ++n)
        m_form.setButtonCaption(n, m_settings.buttonCaption(n));
    m_files->setCurrentConfigFile(kNewConfigFile);
    m_files->showTitle();
    m_readout->ShowLoadRegime();
    // TESTER.INI's register names, where it gives one, name the compare page's rows.
    std::array<QString, model::kRegisterCount> registerNames{};
    for (int n = 1; n <= model::kRegisterCount; ++n) {
        const QString name = m_settings.registerName(n);
        if (name != Settings::kRegisterNameDefault)
            registerNames[static_cast<std::size_t>(n - 1)] = name;
    }
    m_compare->setRegisterNames(registerNames);
    m_report->setRegisterNames(registerNames);
}

void Tool::startLink()
{
    m_linkStarted = true;
    m_form.linkStatus()->refreshPortChoices();
    m_form.linkStatus()->setPortName(m_settings.portName());
    // A port that cannot be opened is said once; the rest of start-up goes on, and the technician
    // can connect later from the status bar.
    m_link->connectTo(m_settings.portName());

    if (!m_files->attachFolder())
        m_link->tellLater(store::errorCaption(), dataFolderProblemText(m_store.folder()));
    m_link->start();
}

bool Tool::connectTo(const QString& portName) { return m_link->connectTo(portName); }

void Tool::showSync() { m_link->showSync(m_document.syncSummary()); }

void Tool::markDiagnosticsOutdated(const link::SentFrame& frame)
{
    // The record on the diagnostics page no longer tells what the unit holds once its errors are
    // cleared or a service record is written.
    if (!m_diagnostics)
        return;
    using Change = pages::DiagnosticsController::RecordChange;
    if (frame.role == link::FrameRole::Command && frame.operation.purpose == link::Purpose::ClearErrors)
        m_diagnostics->markRecordOutdated(Change::ErrorsCleared);
    else if (frame.role == link::FrameRole::ServiceField && frame.last)
        m_diagnostics->markRecordOutdated(Change::ServiceWritten);
}

void Tool::stop()
{
    // A modal box runs an event loop of its own, which may be the very loop the stop came through:
    // it is closed, so that the code that opened it goes on and finds the tool closed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible())
            box->reject();
    }
    // The window may not have been shown yet, and then has no close event to give.
    FormClose();
    m_form.close();
}

void Tool::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_closePolicy->toolClosed();
    // Pages not built yet (a stop before the first frame) have nothing to stop.
    if (m_recording)
        m_recording->stop();
    m_link->close();
    // Closing the port brings the reading page to the front, as the port's after-close event does.
    m_form.showPage(ui::Page::Readout);
}

bool Tool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_form && event->type() == QEvent::Close) {
        // A stop from outside closes without asking (it has already closed the line).
        if (!m_closed && !m_closePolicy->mayClose()) {
            event->ignore();
            return true;
        }
        FormClose();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vorn::app
