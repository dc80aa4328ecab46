/*
 * Turns a command line into one finished run with an exit code. run() answers help, version, show
 * and diff without a port; the commands for the unit go through runOnUnit(), which checks files,
 * opens the port, prepares the vehicle's folder and then hands the open session to one command
 * method. Such a method asks the engine for something, waits in the session until it has happened
 * and passes a failed wait to waitFailed(). m_portName, m_pollIntervalMs and m_vehicleFolder are
 * set by runOnUnit() for these methods, so they depend on being called from there.
 */
#include "cli/Program.h"

#include "app/Settings.h"
#include "app/StopSignals.h"
#include "cli/RegisterText.h"
#include "cli/UnitSession.h"
#include "link/Frames.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "model/DiagBlock.h"
#include "model/LoadRegime.h"
#include "model/RegisterCaptions.h"
#include "store/ConfigFileStore.h"
#include "store/HistoryStore.h"
#include "store/VehicleStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

#ifndef VORN_VERSION
// Stands in when the build defines no version, so --version then prints a question mark.
#define VORN_VERSION "?"
#endif

namespace vorn::cli {

namespace {

using Outcome = UnitSession::Outcome;

// The file's block, or the message why not.
std::optional<model::ConfigBytes> loadBlock(const QString& path, QString& why)
{
    // The store is given the file's own folder, whichever folder the program was started in.
    const store::ConfigFileStore files(QFileInfo(path).absolutePath());
    const store::LoadResult loaded = files.load(path);
    if (!loaded.ok()) {
        why = QStringLiteral("%1: %2").arg(path, store::errorText(loaded.error));
        return std::nullopt;
    }
    return loaded.bytes;
}

// Why a port that would not open did not, in the words a technician can act on.
QString portHint(const QString& name, bool nameIsDefault)
{
    // The causes are tried in order: no name configured, no such device, no permission. What is
    // left is put down to another program holding the port, which is a likely guess and worded as
    // one.
    if (nameIsDefault)
        return QStringLiteral("v aktuální složce není TESTER.INI s klíčem Port=; zadejte port volbou --port CESTA");
    // A bare name is looked up under /dev, so "ttyUSB0" is checked as "/dev/ttyUSB0"; a name that
    // starts with a slash is taken as it is.
    const QString path = name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
    if (!QFileInfo::exists(path))
        return QStringLiteral("zkontrolujte kabel a převodník, nebo zadejte jiný port (--port CESTA, Port= v TESTER.INI)");
    // errno means something only after access() has failed, so it is tested second. A failure
    // other than EACCES falls through to the last hint.
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return QStringLiteral("k portu chybí oprávnění: sudo usermod -aG dialout $USER, pak se odhlaste a znovu přihlaste");
    return QStringLiteral("port má nejspíš otevřený jiný program (třeba Tester VornSim); zavřete ho a zkuste to znovu");
}

}  // namespace

Program::Program(Sink out, Sink err) : m_out(std::move(out)), m_err(std::move(err)) {}

// Each message is a prefixed line on the error sink, which keeps JSON and CSV on the output sink
// free of it.
void Program::message(const QString& text) { m_err(QStringLiteral("vornsim-cli: ") + text + u'\n'); }

QString Program::vehicleFolder(const Invocation& inv)
{
    const store::VehicleStore vehicles(QDir::current().filePath(QStringLiteral("data/vozidla")));
    std::optional<store::VehicleDetails> details = vehicles.load(inv.vehicle);
    // When no details can be loaded, the vehicle starts with the text of --vehicle and the other
    // five fields empty.
    if (!details)
        details = store::VehicleDetails{inv.vehicle, {}, {}, {}, {}, {}};
    // Saved again when it exists: the four folders may have gone since; its details stay.
    if (vehicles.save(*details) != store::FileError::None) {
        // The empty string returned after this is the sign of failure: runOnUnit() closes the
        // session on it and gives BadFile.
        message(QStringLiteral("vozidlo %1 nelze založit ve složce %2").arg(inv.vehicle, vehicles.root()));
        return {};
    }
    return vehicles.folderOf(inv.vehicle);
}

// Gives true also when there is no vehicle to file under, so read() and write() can turn the
// result straight into an exit code.
bool Program::fileConfiguration(const model::ConfigBytes& block, bool sent)
{
    if (m_vehicleFolder.isEmpty())
        return true;
    store::HistoryStore history(QDir(m_vehicleFolder).filePath(QString::fromLatin1(store::VehicleStore::kHistory)));
    const store::HistoryStore::Kept kept =
        history.keep(block, sent ? store::HistoryStore::Reason::Sent : store::HistoryStore::Reason::Read);
    if (kept.error != store::FileError::None) {
        message(QStringLiteral("konfiguraci nelze uložit do historie vozidla (%1)").arg(history.folder()));
        return false;
    }
    // No error and no path still counts as success; there is just no file to announce.
    if (!kept.path.isEmpty())
        message(QStringLiteral("uloženo k vozidlu: %1").arg(kept.path));
    return true;
}

RegisterNames Program::registerNames() const
{
    // As the window names the registers: the register page's caption, else the name the current
    // folder's TESTER.INI gives, else the register's own.
    const app::Settings settings = app::Settings::load(QDir::current());
    RegisterNames names;
    for (int n = 1; n <= model::kRegisterCount; ++n) {
        // The default text counts as no name and is passed on as an empty string, otherwise it
        // would hide the register's own name.
        const QString given = settings.registerName(n);
        names[static_cast<std::size_t>(n)] =
            model::registerDisplayName(n, given == app::Settings::kRegisterNameDefault ? QString() : given);
    }
    return names;
}

int Program::run(const QStringList& arguments)
{
    QString error;
    const auto inv = parseCommandLine(arguments, error);
    if (!inv) {
        // The usage goes to the error sink here but to the output sink for --help, so a script
        // that reads the output gets nothing from a mistyped command.
        message(error);
        m_err(u'\n' + usageText());
        return code(ExitCode::WrongArguments);
    }
    switch (inv->command) {
    case Command::Help:
        m_out(usageText());
        return code(ExitCode::Done);
    case Command::Version:
        m_out(QStringLiteral("vornsim-cli (Tester VornSim) %1\n").arg(QStringLiteral(VORN_VERSION)));
        return code(ExitCode::Done);
    case Command::Show:
        return runShow(*inv);
    case Command::Diff:
        return runDiff(*inv);
    case Command::Read:
    case Command::Write:
    case Command::Diag:
    case Command::ClearErrors:
    case Command::Monitor:
        return runOnUnit(*inv);
    }
    // Each Command returns from the switch above, so only a value outside the enumeration gets
    // here. The switch has no default, which lets a compiler warn when a new Command is not
    // handled.
    return code(ExitCode::WrongArguments);
}

int Program::runShow(const Invocation& inv)
{
    QString why;
    const auto block = loadBlock(inv.files[0], why);
    if (!block) {
        message(why);
        return code(ExitCode::BadFile);
    }
    const RegisterNames names = registerNames();
    if (inv.json)
        m_out(QString::fromUtf8(showJson(inv.files[0], *block, names)));
    else
        m_out(showText(*block, names));
    return code(ExitCode::Done);
}

int Program::runDiff(const Invocation& inv)
{
    QString why;
    // The first file that fails ends the command: when both are damaged, only A is reported.
    const auto a = loadBlock(inv.files[0], why);
    if (!a) {
        message(why);
        return code(ExitCode::BadFile);
    }
    const auto b = loadBlock(inv.files[1], why);
    if (!b) {
        message(why);
        return code(ExitCode::BadFile);
    }
    const RegisterNames names = registerNames();
    if (inv.json)
        m_out(QString::fromUtf8(diffJson(inv.files[0], *a, inv.files[1], *b, names)));
    else
        m_out(diffText(inv.files[0], *a, inv.files[1], *b, names));
    // The code is the same for text and JSON, so a script can tell equal from different without
    // reading the output.
    return code(blocksDiffer(*a, *b) ? ExitCode::Differs : ExitCode::Done);
}

int Program::runOnUnit(const Invocation& inv)
{
    // Files first: a damaged file, or a folder a read could not be saved to, costs nothing on the wire.
    if (inv.command == Command::Write) {
        QString why;
        // The block loaded here is dropped; write() loads the file again once the port is open.
        if (!loadBlock(inv.files[0], why)) {
            message(why);
            return code(ExitCode::BadFile);
        }
    }
    if (inv.command == Command::Read) {
        const QFileInfo target(inv.files[0]);
        // The target itself may be missing, but its folder must exist: "out/a.cfg" without a
        // folder "out" ends here as BadFile.
        if (target.isDir() || !target.absoluteDir().exists()) {
            message(QStringLiteral("%1: %2").arg(inv.files[0], store::errorText(store::FileError::CannotWrite)));
            return code(ExitCode::BadFile);
        }
    }

    const app::Settings settings = app::Settings::load(QDir::current());
    // True only when neither --port nor a TESTER.INI gave a name; portHint() then speaks of the
    // missing file instead of the cable.
    const bool nameIsDefault = inv.port.isEmpty() && settings.fileMissing();
    m_portName = inv.port.isEmpty() ? settings.portName() : inv.port;
    m_pollIntervalMs = settings.pollIntervalMs();

    // The order of these locals matters. The session is built on the line and the timers, and its
    // lambda refers to the line; locals are destroyed in reverse order, so the session goes first.
    link::QtSerialLine line;
    link::QtTimerFactory timers;
    UnitSession session(line, timers, [&line] { return line.bytesQueued(); });
    app::StopSignals stops;
    // Connected before the port opens, so that a stop signal already has its way to the session
    // when the first wait begins.
    QObject::connect(&stops, &app::StopSignals::stopRequested, &session, &UnitSession::interrupt);
    // Polls go out for the monitor only: with an interval of 0 the engine never starts its poll timer,
    // also not after a reply or a second stage.
    session.engine().setPollInterval(0);

    QString reason;
    if (!session.open(m_portName, reason)) {
        message(reason);
        message(portHint(m_portName, nameIsDefault));
        return code(ExitCode::PortUnavailable);
    }
    // The vehicle's folder once the port is there (a port that is not makes no folder), and before
    // anything goes on the wire (a folder that cannot be made costs nothing there).
    if (!inv.vehicle.isEmpty()) {
        m_vehicleFolder = vehicleFolder(inv);
        if (m_vehicleFolder.isEmpty()) {
            session.close();
            return code(ExitCode::BadFile);
        }
    }

    int result = code(ExitCode::Done);
    switch (inv.command) {
    case Command::Read:
        result = read(inv, session);
        break;
    case Command::Write:
        result = write(inv, session);
        break;
    case Command::Diag:
        result = diag(inv, session);
        break;
    case Command::ClearErrors:
        result = clearErrors(inv, session);
        break;
    case Command::Monitor:
        result = monitor(inv, session);
        break;
    // run() sends only the five commands above here.
    default:
        break;
    }
    // The command methods return without closing, so the port is closed here after success and
    // failure alike.
    session.close();
    return result;
}

// The outcome comes as an int because Program.h only declares UnitSession, and a type nested in an
// incomplete class cannot be named there. Silence and a damaged reply share NoAnswer, as neither
// is a valid answer; a connection lost midway shares PortUnavailable with a port that never
// opened.
int Program::waitFailed(int outcome, const Invocation& inv, UnitSession& session)
{
    switch (static_cast<Outcome>(outcome)) {
    case Outcome::Done:
        return code(ExitCode::Done);
    case Outcome::TimedOut:
        message(QStringLiteral("ŘJ na portu %1 neodpověděla do %2 ms").arg(m_portName).arg(inv.timeoutMs));
        return code(ExitCode::NoAnswer);
    case Outcome::Refused:
        message(QStringLiteral("ŘJ na portu %1 odpověděla poškozeně (nesedí délka, první nebo poslední bajt)")
                    .arg(m_portName));
        return code(ExitCode::NoAnswer);
    case Outcome::Lost:
        message(QStringLiteral("spojení s ŘJ se ztratilo: %1").arg(session.lostReason()));
        return code(ExitCode::PortUnavailable);
    case Outcome::Interrupted:
        message(QStringLiteral("přerušeno"));
        // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
        return interruptedExitCode(session.interruptSignal());
    }
    return code(ExitCode::NoAnswer);
}

int Program::read(const Invocation& inv, UnitSession& session)
{
    // Emptied before the request, because the wait below ends as soon as a value is there: one
    // left from an earlier read would pass for the new reply.
    session.configuration.reset();
    session.engine().readConfiguration();
    const Outcome got = session.waitUntil([&] { return session.configuration.has_value(); }, inv.timeoutMs, true);
    if (got != Outcome::Done)
        return waitFailed(static_cast<int>(got), inv, session);

    const QString& path = inv.files[0];
    const store::ConfigFileStore files(QFileInfo(path).absolutePath());
    if (const auto error = files.save(path, *session.configuration); error != store::FileError::None) {
        message(QStringLiteral("%1: %2").arg(path, store::errorText(error)));
        return code(ExitCode::BadFile);
    }
    message(QStringLiteral("konfigurace z ŘJ uložena do %1").arg(path));
    // The target file is already written here and stays; a history that cannot be saved still
    // turns the exit code into BadFile.
    return code(fileConfiguration(*session.configuration, false) ? ExitCode::Done : ExitCode::BadFile);
}

// Goes through sending, reading back, storing and filing, in this order. Each step starts only
// after the one before has succeeded, and --no-verify or a missing store option leaves out its own
// step.
int Program::write(const Invocation& inv, UnitSession& session)
{
    QString why;
    const auto block = loadBlock(inv.files[0], why);
    if (!block) {  // checked before the port opened; the file changed since
        message(why);
        return code(ExitCode::BadFile);
    }
    link::LinkEngine& engine = session.engine();

    // 0xEE, then the block from the second-stage timer: the window's "Odeslat do ŘJ".
    const auto framesBefore = engine.stats().framesWritten;
    engine.sendConfiguration(*block);
    // Both conditions are needed: no second stage waiting, and two more frames written than
    // before. With 10 frames counted at the start, the wait ends at 12. This proves that the
    // frames went out, not that the unit took them; the read-back is there for that.
    Outcome got = session.waitUntil(
        [&] { return !engine.secondStagePending() && engine.stats().framesWritten >= framesBefore + 2; },
        inv.timeoutMs);
    if (got != Outcome::Done)
        return waitFailed(static_cast<int>(got), inv, session);
    // This sentence grows by a part for each step that succeeds and is printed once, at the end. A
    // step that fails prints its own message instead.
    QString done = QStringLiteral("blok z %1 odeslán do ŘJ").arg(inv.files[0]);

    if (inv.verify) {
        session.configuration.reset();
        engine.readConfiguration();
        got = session.waitUntil([&] { return session.configuration.has_value(); }, inv.timeoutMs, true);
        if (got != Outcome::Done)
            return waitFailed(static_cast<int>(got), inv, session);
        // A mismatch returns before the store step, so a block that the unit holds differently is
        // not made permanent. It is not filed in the vehicle's history either.
        if (blocksDiffer(*block, *session.configuration)) {
            m_out(diffText(inv.files[0], *block, QStringLiteral("ŘJ"), *session.configuration, registerNames()));
            message(QStringLiteral("ŘJ vrátila jiný blok, než dostala%1")
                        .arg(inv.store ? QStringLiteral("; do EEPROM se neukládalo") : QString()));
            return code(ExitCode::Differs);
        }
        done += QStringLiteral(", zpětně přečten a shodný");
    }

    if (inv.store) {
        // The window's "RAM->EEPROM": STAVJ with bit 6 set and bit 7 cleared, then the store command.
        const auto before = engine.stats().framesWritten;
        engine.storeToEeprom(stavjForStore(*block));
        // Two frames again, and no reply is awaited: success means that the store command was
        // written to the line.
        got = session.waitUntil([&] { return engine.stats().framesWritten >= before + 2; }, inv.timeoutMs);
        if (got != Outcome::Done)
            return waitFailed(static_cast<int>(got), inv, session);
        done += QStringLiteral(", RAM->EEPROM");
    }
    message(done);
    // What the unit holds now: the block sent (read back the same when verified).
    return code(fileConfiguration(*block, true) ? ExitCode::Done : ExitCode::BadFile);
}

int Program::diag(const Invocation& inv, UnitSession& session)
{
    session.diagnostics.reset();
    session.engine().readDiagnostics();
    const Outcome got = session.waitUntil([&] { return session.diagnostics.has_value(); }, inv.timeoutMs, true);
    if (got != Outcome::Done)
        return waitFailed(static_cast<int>(got), inv, session);
    const auto record = model::decodeDiagBlock(*session.diagnostics);
    if (!record) {  // the engine hands on only acceptable records
        message(QStringLiteral("ŘJ na portu %1 odpověděla poškozeně").arg(m_portName));
        return code(ExitCode::NoAnswer);
    }
    // Printed before it is filed, so the record is shown even when the vehicle's folder cannot
    // take it and the command ends with BadFile.
    m_out(inv.json ? QString::fromUtf8(diagJson(*record, *session.diagnostics)) : diagText(*record));
    if (!m_vehicleFolder.isEmpty()) {
        store::DiagRecord kept{};
        // The store has a record type of its own. It must be at least as long as the reply, as
        // std::copy checks no bounds.
        std::copy(session.diagnostics->begin(), session.diagnostics->end(), kept.begin());
        const QString folder = QDir(m_vehicleFolder).filePath(QString::fromLatin1(store::VehicleStore::kDiagnostics));
        const QString path = store::keepDiagRecord(folder, kept, QDateTime::currentDateTime());
        if (path.isEmpty()) {
            message(QStringLiteral("diagnostický záznam nelze uložit do %1").arg(folder));
            return code(ExitCode::BadFile);
        }
        message(QStringLiteral("uloženo k vozidlu: %1").arg(path));
    }
    return code(ExitCode::Done);
}

// Done as soon as one more frame has been written. The counters are not read back, which is why
// the message says that the command was sent and not that they are zero.
int Program::clearErrors(const Invocation& inv, UnitSession& session)
{
    link::LinkEngine& engine = session.engine();
    const auto before = engine.stats().framesWritten;
    engine.sendCommand(link::cmd::ClearErrors);
    const Outcome got = session.waitUntil([&] { return engine.stats().framesWritten > before; }, inv.timeoutMs);
    if (got != Outcome::Done)
        return waitFailed(static_cast<int>(got), inv, session);
    message(QStringLiteral("příkaz ke smazání čítačů chyb odeslán do ŘJ"));
    return code(ExitCode::Done);
}

int Program::monitor(const Invocation& inv, UnitSession& session)
{
    link::LinkEngine& engine = session.engine();
    int interval = m_pollIntervalMs;
    // Without polls the monitor would have nothing to print, so a setting that turns them off is
    // replaced by the default and the user is told.
    if (interval <= 0) {
        interval = app::kDefaultPollIntervalMs;
        message(QStringLiteral("Obeznik v TESTER.INI vypíná dotazy; monitor se ptá po %1 ms").arg(interval));
    }
    // The load regime needs the unit's TPS boundaries and direction, so the configuration is read
    // first, as with "Načíst z ŘJ"; its reply starts the poll, one interval later, as in the window.
    engine.setPollInterval(interval);
    session.configuration.reset();
    engine.readConfiguration();
    Outcome got = session.waitUntil([&] { return session.configuration.has_value(); }, inv.timeoutMs, true);
    // Ctrl+C during this first read is an ordinary end too; waitFailed() would report it as an
    // interruption with a code of 128 and more.
    if (got == Outcome::Interrupted)
        return code(ExitCode::Done);
    if (got != Outcome::Done)
        return waitFailed(static_cast<int>(got), inv, session);
    model::ConfigBlock block;
    block.accept(*session.configuration);
    // The thresholds and the direction are taken once. A change made in the unit while the monitor
    // runs does not alter how its regimes are worked out.
    const bool tpsRising = model::BitIsSet(block.reg(model::reg::TPSST), model::bits::TpsRising);

    if (inv.csv)
        m_out(monitorCsvHeader(block));
    QElapsedTimer sinceStart;
    sinceStart.start();
    int seen = 0;
    // The callback holds references to locals of this method, so each way out from here on must
    // set onLiveValues to nullptr before they are gone.
    session.onLiveValues = [&](std::uint8_t tps, std::uint8_t lambda, std::uint8_t position) {
        // Checked here as well as in the loop, because more than one reading may be accepted
        // before the wait returns. With a count of 3, a fourth reading is dropped and not printed.
        if (inv.count && seen >= *inv.count)
            return;
        // A sample carries two times: the clock time for the text line, and the milliseconds since
        // the start for the CSV line.
        const MonitorSample s{QDateTime::currentDateTime(),
                              model::stampReading(sinceStart.elapsed(), {tps, lambda, position}, block, tpsRising)};
        m_out(inv.csv ? monitorCsvLine(s) : monitorLine(s));
        ++seen;
    };
    engine.startPolling();
    // The unit counts as silent when nothing is accepted for a poll interval plus the time-out.
    for (;;) {
        const int before = seen;
        // With an interval of 250 and a time-out of 2000, the unit may be silent for 2250 ms. The
        // count is taken anew in each round, so one accepted reading starts the full time again.
        got = session.waitUntil([&] { return seen != before; }, interval + inv.timeoutMs);
        if (got == Outcome::Interrupted)
            break;  // Ctrl+C is how a monitor ends
        // Handled here and not in waitFailed(), whose message would name the time-out alone and
        // not the longer time really waited.
        if (got == Outcome::TimedOut) {
            message(QStringLiteral("ŘJ na portu %1 přestala odpovídat na dotazy (nic přijatého za %2 ms)")
                        .arg(m_portName)
                        .arg(interval + inv.timeoutMs));
            session.onLiveValues = nullptr;
            return code(ExitCode::NoAnswer);
        }
        if (got != Outcome::Done) {
            session.onLiveValues = nullptr;
            return waitFailed(static_cast<int>(got), inv, session);
        }
        if (inv.count && seen >= *inv.count)
            break;
    }
    session.onLiveValues = nullptr;
    return code(ExitCode::Done);
}

}  // namespace vorn::cli
