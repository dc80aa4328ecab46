#include "app/Tool.h"

#include "ui/TForm2.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

namespace vorn::app {

namespace {
constexpr int kStatusTickMs = 500;
const QString kLinkCaption = QStringLiteral("Spojení s ŘJ");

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
               {[this] { m_monitor.ShowLoadRegime(); }, [this] { m_monitor.PlaceThresholdMarkers(); }}),
      m_store(QDir(m_workDir).filePath(QStringLiteral("data"))),
      m_files(m_state, m_store, form,
              {[this] { m_config.ShowConfigBlock(); }, [this] { m_monitor.ShowLoadRegime(); }}),
      m_emulation(m_state, m_engine, form),
      m_diagnostics(m_state, m_engine, form, timers, clock)
{
    m_statusTick = timers.createTimer(kStatusTickMs, link::TimerKind::Periodic, link::TimerPrecision::Coarse);
    m_statusTick->onFired = [this] { updateStatus(); };
    m_retry = timers.createTimer(kRetryMs, link::TimerKind::Periodic, link::TimerPrecision::Coarse);
    m_retry->onFired = [this] { onRetry(); };
    wireLink();

    if (auto* konec = m_form.button("Button3"))
        connect(konec, &QPushButton::clicked, &m_form, &QWidget::close);
    connect(m_form.linkStatus(), &ui::LinkStatusBar::connectRequested, this,
            [this](const QString& port) { connectTo(port); });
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
    ev.linkState = [this](link::LinkState s, const std::string& reason) { onLinkState(s, reason); };
    ev.notConnected = [this] {
        tellLater(kLinkCaption, QStringLiteral("Jednotka není připojena: nic nebylo odesláno.\n"
                                               "Zvolte port dole ve stavovém řádku a stiskněte „Připojit“."));
    };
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
    m_state.portName = m_settings.portName();
    m_engine.setPollInterval(m_settings.pollIntervalMs());

    m_form.linkStatus()->refreshPortChoices();
    m_form.linkStatus()->setPortName(m_state.portName);
    // A port that cannot be opened is said once; the rest of start-up goes on, and the technician
    // can connect later from the status bar.
    connectTo(m_state.portName);

    if (!m_files.attachFolder())
        tellLater(store::errorCaption(), dataFolderProblem(m_store.folder()));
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
    m_statusTick->start();
}

bool Tool::connectTo(const QString& portName)
{
    m_state.portName = portName;
    m_form.linkStatus()->setPortName(portName);
    return openPort(false);
}

bool Tool::openPort(bool quiet)
{
    std::string error;
    if (!m_engine.open(m_state.portName.toStdString(), error)) {
        const QString reason = QString::fromStdString(error);
        if (!quiet) {
            m_form.linkStatus()->setLinkStatus(ui::LinkState::NotConnected, reason);
            tellLater(kLinkCaption, QStringLiteral("Port %1 nelze otevřít: %2").arg(m_state.portName, reason));
        }
        m_retry->start();
        return false;
    }
    m_retry->stop();
    m_engine.startPolling();
    m_waitingSince.reset();
    updateStatus();
    return true;
}

void Tool::onRetry()
{
    // A re-plugged adapter comes back by itself; failures stay quiet, the status bar already says
    // what is wrong.
    if (m_closed || m_engine.isOpen()) {
        m_retry->stop();
        return;
    }
    openPort(true);
}

void Tool::onLinkState(link::LinkState s, const std::string& reason)
{
    auto* bar = m_form.linkStatus();
    switch (s) {
    case link::LinkState::Open:
        bar->setLinkStatus(ui::LinkState::Connected);
        break;
    case link::LinkState::Closed:
        bar->setLinkStatus(ui::LinkState::NotConnected);
        break;
    case link::LinkState::Lost: {
        const QString why = QString::fromStdString(reason);
        bar->setLinkStatus(ui::LinkState::Lost, why + QStringLiteral("; zkouším znovu"));
        bar->clearWaiting();
        bar->refreshPortChoices();
        // Said once: the engine has closed the port and stopped polling, so nothing repeats it.
        // The port is tried again quietly until it comes back.
        if (!m_closed)
            m_retry->start();
        if (!m_closed)
            tellLater(kLinkCaption, QStringLiteral("Spojení s jednotkou bylo ztraceno: %1\n"
                                                   "Po připojení kabelu se spojení obnoví samo, nebo stiskněte „Znovu připojit“.")
                                        .arg(why));
        break;
    }
    }
}

void Tool::updateStatus()
{
    const auto& st = m_engine.stats();
    const std::uint64_t accepted = st.pollRepliesAccepted + st.configRepliesAccepted + st.diagRepliesAccepted;
    auto* bar = m_form.linkStatus();
    bar->setReplyCounts(static_cast<qint64>(accepted), static_cast<qint64>(st.repliesRefused));
    if (accepted != m_lastAccepted) {
        m_lastAccepted = accepted;
        m_pollsAtLastAccepted = st.pollsSent;
        m_waitingSince.reset();
    }
    // Something is outstanding when a configuration or diagnostics reply is awaited, or polls have
    // gone out since the last reply was taken. The link has no time-out, so this is what tells the
    // technician that the unit is silent.
    const bool outstanding = m_engine.isOpen()
        && (m_engine.awaitingReply() || st.pollsSent > m_pollsAtLastAccepted + 1);
    if (!outstanding) {
        m_waitingSince.reset();
        bar->clearWaiting();
        return;
    }
    const std::int64_t now = m_clock.nowMs();
    if (!m_waitingSince)
        m_waitingSince = now;
    const int seconds = static_cast<int>((now - *m_waitingSince) / 1000);
    if (seconds >= 1)
        bar->setWaiting(seconds);
    else
        bar->clearWaiting();
}

void Tool::tellLater(const QString& caption, const QString& text)
{
    // A message that is already waiting or open is not said again: with nobody at the bench, a
    // cable that comes and goes would otherwise pile box upon box, each in an event loop of its own
    // inside the one before (and each holding its window's memory), all to be clicked away later.
    // The status bar says how the line is now.
    const QString message = caption + QLatin1Char('\n') + text;
    if (m_messages.contains(message))
        return;
    m_messages.insert(message);
    // Never open a modal box inside a link callback or a timer tick: it runs once the current event
    // has been handled.
    QTimer::singleShot(0, this, [this, caption, text, message] {
        if (!m_closed)
            m_form.dialogs().error(caption, text);
        m_messages.remove(message);
    });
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
    m_statusTick->stop();
    m_retry->stop();
    m_engine.close();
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
