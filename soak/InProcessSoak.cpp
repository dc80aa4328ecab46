/*
 * Runs the tool in this process against a unit on a spoiled line and judges afterwards whether it
 * took only what the unit sent. start() brings up the unit, the settings file, the window and the
 * tool, and last the fault driver. From then on timers click, sample and look for stalls, while
 * the wrapped port and timers call afterEvent(), which compares the engine's counters with those
 * seen before. What is found goes into m_seen under one rising sequence number, so the order holds
 * across kinds. When the driver ends, finish() closes the window, stops the unit and only then
 * compares the two records.
 */
#include "soak/InProcessSoak.h"

#include "soak/Report.h"

#include "app/Settings.h"
#include "app/Tool.h"
#include "model/DiagBlock.h"
#include "pages/diagnostics/DiagnosticsLayout.h"
#include "pages/registers/RegistersLayout.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include "ui/RegisterSpin.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace vorn::soak {

namespace {

// These two are compared with the beginning of a box's text. They must follow the tool's wording:
// a reworded box would count as unexpected, and a loss would seem to have gone unreported.
const QString kLostText = QStringLiteral("Spojení s jednotkou bylo ztraceno");
const QString kNotConnectedText = QStringLiteral("Jednotka není připojena");
// The question as the window is closed with something left behind, and its lines.
const QString kCloseCaption = QStringLiteral("Pozor !!!");
// Compared with a whole line of the question, while kUnsentLineEnd is compared only with a line's
// end, since what stands before it varies.
const QString kNotStoredLine = QStringLiteral("Odeslané změny nejsou uloženy do EEPROM, ŘJ je po vypnutí zapomene.");
const QString kUnsentLineEnd = QStringLiteral(" do ŘJ.");

// Moves the caller's state on and returns the mixed value. It is the same arithmetic as
// FaultPlan's but with a state of its own, so the number of clicks has no effect on the fault
// plan.
std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// The constant gives the clicks another starting state than the plain seed that goes to the
// driver, so the two series of draws do not run alike, and both still repeat for the same seed.
InProcessSoak::InProcessSoak(SoakOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_rng(m_options.seed ^ 0xC11C5ull)
{
    // With keep set the folder outlives the object, so sent.log and samples.csv can be read after
    // the run.
    m_work.setAutoRemove(!m_options.keep);
    connect(&m_clickTimer, &QTimer::timeout, this, &InProcessSoak::click);
    connect(&m_sampleTimer, &QTimer::timeout, this, &InProcessSoak::sample);
    // click() starts it again with a newly drawn delay each time.
    m_clickTimer.setSingleShot(true);
    for (const std::string_view control : pages::kDiagControls)
        m_diagControls.emplace_back(control);
}

InProcessSoak::~InProcessSoak()
{
    // The tool goes before the window and the port it uses.
    m_tool.reset();
    m_form.reset();
}

bool InProcessSoak::start(std::string& error)
{
    if (!m_work.isValid()) {
        error = "no temporary folder";
        return false;
    }
    // The unit is told to make its line under this path and TESTER.INI names the same path as the
    // tool's port, so both must come from this one string.
    const QString link = m_work.filePath(QStringLiteral("ttyVORN"));
    m_sentLogPath = m_work.filePath(QStringLiteral("sent.log"));
    m_unit = std::make_unique<UnitProcess>(m_options.unitProgram, m_work.filePath(QStringLiteral("unit.stderr")));
    if (!m_unit->start({QStringLiteral("--seed"), QString::number(m_options.seed), QStringLiteral("--link"), link,
                        QStringLiteral("--sent-log"), m_sentLogPath},
                       error))
        return false;
    {
        // The braces matter: the file is closed as the block ends, so its contents are written out
        // before Settings::load() reads the folder.
        QFile ini(m_work.filePath(QStringLiteral("TESTER.INI")));
        if (!ini.open(QIODevice::WriteOnly)) {
            error = "cannot write TESTER.INI";
            return false;
        }
        ini.write("[Komunikace]\r\nPort=" + link.toUtf8() + "\r\nObeznik=250\r\n");
    }

    // A negative value leaves Qt's own limit in place.
    if (m_options.pixmapCacheKb >= 0)
        QPixmapCache::setCacheLimit(m_options.pixmapCacheKb);
    // As main() builds it; the port and the timers are watched, the dialogs answer at once.
    m_port = std::make_unique<ObservedPort>(m_line, [this] { afterEvent(); });
    m_port->setWriteHook([this](std::span<const std::uint8_t> frame) { written(frame); });
    m_timers = std::make_unique<ObservedTimerFactory>(m_qtTimers, [this] { afterEvent(); });
    m_form = std::make_unique<ui::MainWindow>();
    // Set before the tool is built, so that a box asked for while it starts is recorded too and
    // does not wait for a person.
    m_form->setDialogs(&m_dialogs);
    m_tool = std::make_unique<app::Tool>(app::Settings::load(QDir(m_work.path())), *m_port, *m_timers, m_toolClock,
                                         *m_form, m_work.path());
    // As main() has it: the history's copies are written on a thread of their own.
    m_tool->writeHistoryInBackground();
    m_tool->FormCreate();
    m_form->show();
    // Takes note of the link opened by FormCreate(), which is why the first connect is part of
    // m_connects.
    afterEvent();
    if (!m_tool->engine().isOpen()) {
        error = "the tool did not connect to " + link.toStdString();
        return false;
    }

    m_clock.start();
    // Read right after m_clock starts: a time from now(), added to this, gives the same moment on
    // the monotonicNs() clock.
    m_seen.clockNs = monotonicNs();
    m_driver = std::make_unique<FaultDriver>(*m_unit, FaultDriver::Config{m_options.durationMs, 250, m_options.seed});
    connect(m_driver.get(), &FaultDriver::calmBegan, this, [this] {
        // Nothing starts the clicks again after this, as only click() itself renews the timer. The
        // calm part then holds no reads but the two final ones.
        m_clickTimer.stop();
        // Once the tool has had time to find a new line: one more read of each kind, on a sound line.
        QTimer::singleShot(4000, this, [this] { finalRead("Button2"); });
        // Three seconds after the other read, so that the two do not fall on the line together.
        QTimer::singleShot(7000, this, [this] { finalRead("Button28"); });
    });
    connect(m_driver.get(), &FaultDriver::finished, this, &InProcessSoak::finish);
    m_driver->start();
    m_clickTimer.start(2000);
    // Qt's default timer type may fire some per cent early or late, which would blur the lateness
    // that stallTick() measures.
    m_stallTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stallTimer, &QTimer::timeout, this, &InProcessSoak::stallTick);
    m_stallTimer.start(kStallTimerMs);
    // The first sample after five seconds, as for the real program: start-up is over by then.
    m_sampleTimer.start(kSampleEveryMs);
    return true;
}

void InProcessSoak::afterEvent()
{
    // An event can come while the tool is still being built, or while the destructor takes it
    // down; the pointer is null in both cases.
    if (!m_tool)
        return;
    const auto& engine = m_tool->engine();
    const model::LinkState state = engine.state();
    // Only a step from Open to Lost counts as a loss. Closing the port at the end of the run leads
    // to another state and adds nothing, so m_losses can be compared with the boxes about a lost
    // line.
    if (state != m_lastState) {
        if (m_lastState == model::LinkState::Open && state == model::LinkState::Lost) {
            ++m_losses;
            m_seen.losses.push_back({++m_seq, now()});
        }
        if (state == model::LinkState::Open)
            ++m_connects;
        m_lastState = state;
    }
    const auto& st = engine.stats();
    const model::ConfigDocument& document = m_tool->document();
    // Tells whether a counter moved and remembers its new value. From 7 to 9 two replies were
    // accepted, but the tool holds only the contents of the second, so one is added to
    // m_unobserved.
    const auto seen = [this](std::uint64_t now, std::uint64_t& before) {
        const bool changed = now != before;
        if (now > before + 1)
            m_unobserved += static_cast<int>(now - before - 1);
        before = now;
        return changed;
    };
    // Notes that bytes were thrown away and when, not how many.
    if (st.bytesDiscarded != m_seenDiscarded) {
        m_seenDiscarded = st.bytesDiscarded;
        m_seen.discards.push_back({++m_seq, now()});
    }
    if (seen(st.configRepliesAccepted, m_seenConfigs)) {
        // The unit's block replaces the tool's: edits not sent are gone from it.
        m_unsentEdits.clear();
        // The bytes are copied, because the next accepted configuration replaces the block in the
        // document.
        const auto& b = document.block().bytes();
        m_seen.configs.push_back({++m_seq, now(), Bytes(b.begin(), b.end())});
    }
    if (seen(st.diagRepliesAccepted, m_seenDiags))
        m_seen.diags.push_back({++m_seq, now(), diagPage()});
    // seen() has to stand first: it moves m_seenPolls on even while emulation is active. The other
    // way round, the first poll after an emulation would report all those passed over as
    // unobserved.
    if (seen(st.pollRepliesAccepted, m_seenPolls) && !engine.emulationActive()) {
        const model::Reading& live = document.live();
        m_seen.polls.push_back({++m_seq, now(), {live.tps, live.lambda, live.position}, m_port->bytesInThisEvent()});
    }
}

// Called by the port's write hook with what the tool writes. A frame of any other shape is passed
// over.
void InProcessSoak::written(std::span<const std::uint8_t> frame)
{
    // A register write: 02 B4, the register's code (0x2F + its number), the value, 03.
    if (frame.size() == 5 && frame[0] == 0x02 && frame[1] == 0xB4 && frame[4] == 0x03) {
        // A code of 0x35, for instance, is register 6. The write is kept whoever caused it, and
        // one entry is enough for the close to be expected to ask.
        m_seen.writes.push_back({++m_seq, now(), frame[2] - 0x2F, frame[3]});
        // The editor's value went out (a "zapisz" that waited behind a read goes later).
        m_unsentEdits.erase(frame[2] - 0x2F);
    }
}

std::vector<std::string> InProcessSoak::diagPage() const
{
    std::vector<std::string> texts;
    for (const auto& control : m_diagControls) {
        const QLineEdit* edit = m_form->edit(QString::fromStdString(control));
        // A field that is not found still gets its entry, so that the texts stay in step with
        // m_diagControls and two pages can be compared place by place.
        texts.push_back(edit ? edit->text().toStdString() : std::string("<missing>"));
    }
    return texts;
}

void InProcessSoak::click()
{
    // The first click is always a "zapisz": every run, a short one too, leaves a change in the
    // unit's RAM, so that the close at its end meets the question.
    const int drawn = static_cast<int>(splitmix(m_rng) % 100);
    // No counted click yet means this is the first, and 99 falls into the last branch below. The
    // number is drawn all the same, so the later draws of a seed do not shift.
    const int roll = m_clicks.empty() ? 99 : drawn;
    // 40 in 100 read the configuration, 40 the diagnostics, and the remaining 20 change an editor.
    if (roll < 40) {
        m_form->button("Button2")->click();
        ++m_clicks["Button2"];
    } else if (roll < 80) {
        m_form->button("Button28")->click();
        ++m_clicks["Button28"];
    } else {
        // A regime or TPS editor set to a value of its range and its "zapisz" pressed: the unit's
        // configuration changes, so the blocks read later are not all alike.
        const auto& rows = pages::zapiszButtons();
        const auto& row = rows[splitmix(m_rng) % rows.size()];
        // The names are string views, which need not end in a zero, so their length is passed
        // along.
        ui::RegisterSpin* spin = m_form->spin(QString::fromUtf8(row.editor.data(), static_cast<qsizetype>(row.editor.size())));
        QPushButton* button =
            m_form->button(QString::fromUtf8(row.button.data(), static_cast<qsizetype>(row.button.size())));
        if (spin && button) {
            // Both ends of the range can be drawn: for 10 to 20 the span is 11, and a draw of 14
            // leaves 3 and gives 13.
            const int span = spin->maximum() - spin->minimum() + 1;
            const int value = spin->minimum() + static_cast<int>(splitmix(m_rng) % static_cast<std::uint64_t>(span));
            // The register is entered before the click, because the click may send the frame at
            // once and written() then takes it out again. Entered afterwards, it would stay as an
            // unsent edit that had in fact gone out. Drawing the value already shown is no edit.
            if (value != spin->value())
                m_unsentEdits.insert(row.registerNumber);
            spin->setValue(value);
            button->click();
            ++m_clicks["zapisz"];
        } else {
            m_violations.push_back("no editor or button " + std::string(row.editor) + " / " + std::string(row.button));
        }
    }
    // Picks up what the click itself changed in the engine without waiting for the next port or
    // timer event.
    afterEvent();
    // The next click comes after 1500 to 4999 ms.
    m_clickTimer.start(1500 + static_cast<int>(splitmix(m_rng) % 3500));
}

// Presses a read button once more in the calm part. A link that is not open by then is a
// violation, and the read is left out.
void InProcessSoak::finalRead(const char* button)
{
    // Replies accepted so far must be in m_seen before its sizes are taken below.
    afterEvent();
    if (!m_tool->engine().isOpen()) {
        m_violations.push_back(textf("[%.1f s] the tool was not connected for the final %s", now(), button));
        return;
    }
    // What is added to the list beyond this size came after the final click, which is how an
    // answer to it can be told from earlier ones.
    if (std::string(button) == "Button2")
        m_seen.configsBeforeFinal = m_seen.configs.size();
    else
        m_seen.diagsBeforeFinal = m_seen.diags.size();
    m_form->button(button)->click();
    ++m_clicks[std::string(button) + " (final)"];
    afterEvent();
}

void InProcessSoak::sample()
{
    // If the process could not be sampled, the series simply gets no entry for this time.
    if (auto s = sampleProcess(::getpid(), now(), m_options.keep)) {
        s->heapKb = ownHeapInUseKb();
        m_samples.add(*s);
    }
}

// Finds stalls of the window's thread from its own timer: while the thread is held up, the tick
// cannot come. With an interval of 20 ms, say, and the last tick at 10.00 s, the next is due at
// 10.02 s; coming at 10.30 s it is 280 ms late. The time on a core since the last tick tells a
// thread that was working from one that was waiting.
void InProcessSoak::stallTick()
{
    const double at = now();
    timespec core{};
    // This clock counts the calling thread only, so the tick must run on the thread being watched.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &core);
    const double onCore = static_cast<double>(core.tv_sec) + static_cast<double>(core.tv_nsec) / 1e9;
    // The first tick has nothing to be measured against and only sets the starting point.
    if (m_stallTickAt >= 0) {
        const double due = m_stallTickAt + kStallTimerMs / 1000.0;
        if ((at - due) * 1000.0 >= kStallMs)
            m_seen.stalls.push_back({due, at, onCore - m_stallTickCore});
    }
    m_stallTickAt = at;
    m_stallTickCore = onCore;
}

void InProcessSoak::finish()
{
    // Stopped first, so that the closing work and the report below are not taken for a stall.
    m_stallTimer.stop();
    m_sampleTimer.stop();
    sample();
    // Boxes the tool asked for are opened once the current event is over: let them come.
    QCoreApplication::processEvents();
    // A second round, for events that the first one posted.
    QCoreApplication::processEvents();
    afterEvent();
    m_seen.lastDiagPage = diagPage();
    // The link, the poll and the counters are read before the close, which is expected to shut the
    // port.
    const bool openAtEnd = m_tool->engine().isOpen();
    const bool pollingAtEnd = m_tool->engine().isPolling();
    const auto stats = m_tool->engine().stats();
    // The unit is still running here, so the port is closed by the tool and not lost because the
    // other end went away. Stopping the unit next, before verify(), lets its record be complete
    // when it is loaded.
    const CloseOutcome closing = closeAsTechnician();
    const int unitExit = m_unit->stop();

    const auto& d = *m_driver;
    Report r("soak, part 2: the tool's objects in process, with clicks");
    r.add("duration", textf("%.0f s (calm end %d s)", d.elapsedSeconds(), d.calmMs() / 1000));
    r.add("seed", std::to_string(m_options.seed));
    r.add("plan", stepsTaken(d.steps()));
    r.add("faults applied by unit", faultsApplied(d.finalStats()));
    std::string clicks;
    for (const auto& [name, n] : m_clicks)
        clicks += textf("%s%s=%d", clicks.empty() ? "" : " ", name.c_str(), n);
    r.add("clicks", clicks);
    r.add("polls sent", std::to_string(stats.pollsSent));
    r.add("replies accepted", textf("%llu (polls %llu, configuration %llu, diagnostics %llu)",
                                     static_cast<unsigned long long>(stats.pollRepliesAccepted + stats.configRepliesAccepted
                                                                     + stats.diagRepliesAccepted),
                                     static_cast<unsigned long long>(stats.pollRepliesAccepted),
                                     static_cast<unsigned long long>(stats.configRepliesAccepted),
                                     static_cast<unsigned long long>(stats.diagRepliesAccepted)));
    r.add("replies refused", std::to_string(stats.repliesRefused));
    r.add("polls in the last minute", std::to_string(d.pollsInLast(60)));
    r.add("link lost / connected", textf("%d / %d (first connect included)", m_losses, m_connects));
    r.add("replugs / reconnects", textf("%d / %d (slowest %.1f s)", d.replugs(), d.reconnects(),
                                         d.slowestReconnectSeconds()));
    r.add("boxes", textf("%d lost line, %d not connected, %zu in all", m_dialogs.countStartingWith(kLostText),
                          m_dialogs.countStartingWith(kNotConnectedText), m_dialogs.boxes().size()));
    // Adds its own rows and failures at this place in the report.
    verify(r);
    r.add("resident memory", rssText(m_samples.rssKb()) + textf(" (%zu samples)", m_samples.size()));
    r.add("  growth, second half", textf("%.0f kB a minute", m_samples.rssGrowthKbPerMinuteLateHalf()));
    if (m_options.pixmapCacheKb >= 0)
        r.add("pixmap cache limit", textf("%d kB", QPixmapCache::cacheLimit()));
    const Spread heap = m_samples.heapKb();
    r.add("heap in use", textf("first %.1f MB, last %.1f MB, max %.1f MB", heap.first / 1024.0, heap.last / 1024.0,
                                heap.max / 1024.0));
    r.add("open descriptors", fdText(m_samples.fds()));
    r.add("CPU share", textf("%.2f %% of one core (this process: tool and harness)", m_samples.cpuShare() * 100));
    if (m_options.keep) {
        m_samples.writeCsv(m_work.filePath(QStringLiteral("samples.csv")).toStdString());
        r.add("working folder", m_work.path().toStdString());
    }

    r.fail(d.violations());
    r.fail(m_violations);
    if (!openAtEnd || !pollingAtEnd)
        r.fail(textf("at the end the link was %s and the poll %s", openAtEnd ? "open" : "not open",
                      pollingAtEnd ? "running" : "stopped"));
    // Each loss must have brought exactly one box: three losses with two boxes fail the run, and
    // so do two losses with three.
    if (m_dialogs.countStartingWith(kLostText) != m_losses)
        r.fail(textf("%d losses of the line but %d boxes saying so", m_losses, m_dialogs.countStartingWith(kLostText)));
    // Before the close only the line's boxes; the close's own question is judged below.
    for (std::size_t i = 0; i < closing.boxesBefore; ++i) {
        const auto& b = m_dialogs.boxes()[i];
        if (!b.text.startsWith(kLostText) && !b.text.startsWith(kNotConnectedText))
            r.fail("an unexpected box: " + b.caption.toStdString() + ": " + b.text.toStdString());
    }
    judgeClose(closing, r);
    r.add("limits", textf("memory +%.1f MB, descriptors +%d, CPU %.0f %% of one core", m_options.rssGrowthLimitMb(),
                           m_options.fdGrowth, m_options.maxCpuShare * 100));
    checkResources(r, m_samples, m_options.rssGrowthLimitMb(), m_options.fdGrowth, m_options.maxCpuShare);
    if (unitExit != 0)
        r.fail(textf("vornsim-unit ended with %d", unitExit));

    // Printed and flushed before done() is emitted, since whoever receives the signal may end the
    // program.
    std::fputs(r.text().c_str(), stdout);
    std::fflush(stdout);
    emit done(r.passed());
}

InProcessSoak::CloseOutcome InProcessSoak::closeAsTechnician()
{
    CloseOutcome out;
    // What the soak left behind, from what it did: register frames went out (and it never stores
    // them to EEPROM), or an editor was changed and its register neither went out since nor came
    // back in a configuration the tool took.
    out.sentNotStored = !m_seen.writes.empty();
    // Both answers are settled before the close, as a frame written while the window closes would
    // change them through written().
    out.editsNotSent = !m_unsentEdits.empty();
    out.boxesBefore = m_dialogs.boxes().size();
    // The technician closes the window with its close box and, asked, closes without sending: they know
    // what they leave in the unit's RAM.
    m_dialogs.answerQuestions(true);
    m_form->close();
    QCoreApplication::processEvents();
    out.windowClosed = !m_form->isVisible();
    out.portClosed = !m_tool->engine().isOpen();
    return out;
}

void InProcessSoak::judgeClose(const CloseOutcome& c, Report& r)
{
    // Either kind of leftover is enough for the tool to have to ask; with neither it must close
    // without a word.
    const bool expected = c.sentNotStored || c.editsNotSent;
    std::vector<RecordingDialogs::Box> asked;
    // Boxes from before the close were judged in finish(), so only the later ones are taken here.
    for (std::size_t i = c.boxesBefore; i < m_dialogs.boxes().size(); ++i)
        asked.push_back(m_dialogs.boxes()[i]);
    std::string said = expected ? std::string("asked, as expected") : std::string("not asked, as expected");
    if (!expected && !asked.empty())
        said = "asked, unexpected";
    else if (expected && asked.empty())
        said = "not asked, though changes were left";
    r.add("close", textf("%s (sent and not stored: %s, edited and not sent: %s); window %s, port %s", said.c_str(),
                         c.sentNotStored ? "yes" : "no", c.editsNotSent ? "yes" : "no",
                         c.windowClosed ? "closed" : "OPEN", c.portClosed ? "closed" : "OPEN"));
    if (!expected && !asked.empty()) {
        for (const auto& b : asked)
            r.fail("an unexpected box as the window closed: " + b.caption.toStdString() + ": " + b.text.toStdString());
    } else if (expected) {
        // One box, of the question kind and with this caption; a second box or a plain message
        // fails even if the window closed.
        if (asked.size() != 1 || !asked[0].question || asked[0].caption != kCloseCaption) {
            r.fail(textf("the close should have asked once whether to close (%s), but %zu boxes came",
                         c.sentNotStored ? "sent and not stored" : "edited and not sent", asked.size()));
            for (const auto& b : asked)
                r.fail("  the box: " + b.caption.toStdString() + ": " + b.text.toStdString());
        } else {
            const QStringList lines = asked[0].text.split(QLatin1Char('\n'));
            const bool saysNotStored = lines.contains(kNotStoredLine);
            bool saysUnsent = false;
            for (const auto& l : lines)
                saysUnsent = saysUnsent || (l.endsWith(kUnsentLineEnd) && l != kNotStoredLine);
            // Each line must be there exactly when its cause is. If registers were sent and no
            // edit is open, the EEPROM line has to appear and no line may end in kUnsentLineEnd.
            if (saysNotStored != c.sentNotStored || saysUnsent != c.editsNotSent)
                r.fail("the close question says other than what was left: " + asked[0].text.toStdString());
        }
    }
    if (!c.windowClosed)
        r.fail("the window did not close at the end (the close question answered \"Zavřít bez odeslání\")");
    if (!c.portClosed)
        r.fail("the port was still open after the window closed");
}

void InProcessSoak::verify(Report& r)
{
    SentLog log;
    std::string error;
    // Without the unit's record there is nothing to compare with, so the run fails here and the
    // judging is skipped.
    if (!log.load(m_sentLogPath.toStdString(), error)) {
        r.fail(error);
        return;
    }
    std::string sent;
    // Kinds whose name begins with "poll" are left out of this row; rfind() with position 0 tests
    // only the beginning.
    for (const auto& [what, n] : log.counts)
        if (what.rfind("poll", 0) != 0)
            sent += textf("%s%s=%d", sent.empty() ? "" : ", ", what.c_str(), n);
    r.add("blocks sent by unit", sent.empty() ? std::string("none") : sent);
    if (log.badLines > 0)
        r.fail(textf("%d lines of the unit's record could not be read", log.badLines));

    // A reply whose contents were never seen leaves a gap in the comparison, so even one fails the
    // run.
    if (m_unobserved > 0)
        r.fail(textf("%d acceptances came two in one event and could not be looked at", m_unobserved));
    judge(log, m_seen, r);
    judgeReconnects(log, kReconnectLimitMs, r);
}

}  // namespace vorn::soak
