#include "app/Tool.h"

#include "ui/TForm2.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

namespace vorn::app {

namespace {

// What start-up says when the folder of the configuration files is not there to use; saves into
// it then fail with the store's own box.
QString dataFolderProblem(const QString& folder)
{
    const QFileInfo info(folder);
    const QString path = QDir::toNativeSeparators(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("Složku pro konfigurační soubory nelze vytvořit, "
                              "na jejím místě je soubor:\n%1").arg(path);
    return QStringLiteral("Složku pro konfigurační soubory nelze vytvořit:\n%1").arg(path);
}
}  // namespace

Tool::Tool(Settings settings, link::Port& port, link::TimerFactory& timers, link::Clock& clock,
           ui::TForm2& form, QString workDir)
    : m_settings(std::move(settings)),
      m_clock(clock),
      m_form(form),
      m_workDir(std::move(workDir)),
      m_engine(port, timers),
      m_monitor(m_state, form),
      m_lambdaPage(m_state, m_engine, form),
      m_config(m_state, m_engine, form, timers,
               {[this] { m_monitor.ShowLoadRegime(); }, [this] { m_monitor.PlaceThresholdMarkers(); },
                [this] { m_lambdaPage.ShowBlockChoices(); }}),
      m_store(QDir(m_workDir).filePath(QStringLiteral("data"))),
      m_files(m_state, m_store, form,
              {[this] { m_config.ShowConfigBlock(); }, [this] { m_monitor.ShowLoadRegime(); }}),
      m_emulation(m_state, m_engine, form),
      m_diagnostics(m_state, m_engine, form, timers, clock),
      m_link(m_engine, timers, clock, form)
{
    wireLink();

    if (auto* konec = m_form.button("Button3"))
        connect(konec, &QPushButton::clicked, &m_form, &QWidget::close);
    m_form.installEventFilter(this);
}

Tool::~Tool()
{
    m_form.removeEventFilter(this);
}

void Tool::wireLink()
{
    link::LinkEvents ev;
    ev.liveValues = [this](std::uint8_t tps, std::uint8_t lambda, std::uint8_t position) {
        m_monitor.ShowLiveValues(tps, lambda, position);
    };
    ev.configuration = [this](const model::ConfigBytes& block) { m_config.onConfigurationReply(block); };
    ev.emulationCode = [this](std::uint8_t code) { return m_emulation.ShowEmulationCode(code); };
    ev.diagnostics = [this](const std::array<std::uint8_t, 34>& reply) { m_diagnostics.onDiagnosticsReply(reply); };
    ev.linkState = [this](link::LinkState s, const std::string& reason) { m_link.onLinkState(s, reason); };
    ev.notConnected = [this] { m_link.onNotConnected(); };
    m_engine.setEvents(std::move(ev));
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

    for (int n = 1; n <= kRegisterNameCount; ++n)
        m_state.registerNames[static_cast<std::size_t>(n)] = m_settings.registerName(n);
    for (int c = 0; c < kEmulationNameCount; ++c)
        m_state.emulationNames[static_cast<std::size_t>(c)] = m_settings.emulationName(c);
    // The names of registers 29..32 label the emulation limit edits.
    for (int i = 0; i < 4; ++i)
        if (auto* l = m_form.label(QStringLiteral("Label%1").arg(34 + i)))
            l->setText(m_state.registerNames[static_cast<std::size_t>(29 + i)]);
    for (int n = 1; n <= kButtonCaptionCount; ++n)
        if (auto* b = m_form.button(QStringLiteral("Button%1").arg(n)))
            b->setText(m_settings.buttonCaption(n));

    m_engine.setPollInterval(m_settings.pollIntervalMs());

    m_form.linkStatus()->refreshPortChoices();
    m_form.linkStatus()->setPortName(m_settings.portName());
    // A port that cannot be opened is said once; the rest of start-up goes on, and the technician
    // can connect later from the status bar.
    m_link.connectTo(m_settings.portName());

    if (!m_files.attachFolder())
        m_link.tellLater(store::errorCaption(), dataFolderProblem(m_store.folder()));
    if (m_settings.source() == SettingsSource::Unreadable)
        m_form.linkStatus()->setNotice(
            QStringLiteral("Soubor nastavení %1 nelze přečíst, platí výchozí hodnoty")
                .arg(QFileInfo(m_settings.filePath()).fileName()));
    m_state.currentConfigFile = QStringLiteral("Novy.cfg");
    m_files.showTitle();
    m_state.emulationActive = false;
    m_engine.setEmulationActive(false);
    m_state.tpsRising = true;
    m_monitor.ShowLoadRegime();
    m_state.mileage = 0;
    m_link.start();
}

bool Tool::connectTo(const QString& portName) { return m_link.connectTo(portName); }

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
    m_link.close();
    // Closing the port brings the reading page to the front, as the port's after-close event does.
    m_form.showPage(ui::Page::Readout);
}

bool Tool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_form && event->type() == QEvent::Close)
        FormClose();
    return QObject::eventFilter(watched, event);
}

}  // namespace vorn::app
