// Recording a session against the simulated unit and reading it back; a recording cut by a failing
// disk; a recording replayed on the chart page.

#include "ChartFixture.h"

#include "model/LiveTrace.h"
#include "pages/chart/ChartController.h"
#include "pages/chart/RecordingController.h"
#include "store/SessionRecording.h"

#include <QComboBox>
#include <QFile>
#include <QScrollBar>

#include <csignal>
#include <set>
#include <sys/resource.h>

namespace vorn::testing {
namespace {

class Recording : public ChartFixture {
protected:
    pages::RecordingController& rec() { return tool->recording(); }
    [[nodiscard]] QString recordingState() const { return form->linkStatus()->recording(); }
};

TEST_F(Recording, ASessionAgainstTheSimulatedUnitReadsBackAsItHappened)
{
    clock.setToday({2026, 12, 14});
    clock.setTimeOfDay({9, 30, 5});
    tool->document().setRegister(6, 25);
    clock.advance(300);
    const std::size_t writtenBefore = port.written.size();
    const std::size_t samplesBefore = tool->document().trace().samples().size();
    const std::int64_t startMs = clock.now();

    click("ChartRecord");
    ASSERT_TRUE(rec().recording());
    EXPECT_EQ(QFileInfo(rec().filePath()).fileName(), QStringLiteral("zaznam_2026-12-14_09-30-05.csv"));
    EXPECT_EQ(QFileInfo(rec().filePath()).absolutePath(), QFileInfo(logsFolder()).absoluteFilePath());
    EXPECT_EQ(recordingState(), QStringLiteral("Nahrávání: zaznam_2026-12-14_09-30-05.csv"));
    EXPECT_EQ(form->button("ChartRecord")->text(), QStringLiteral("Ukončit nahrávání"));

    clock.advance(2000);
    click("Button2");  // the configuration is read: a command and a whole block
    clock.advance(1500);
    tool->document().setRegister(6, 28);  // a new threshold is recorded as it comes
    clock.advance(500);
    click("ChartRecord");
    EXPECT_FALSE(rec().recording());
    EXPECT_EQ(recordingState(), QString());
    EXPECT_EQ(form->button("ChartRecord")->text(), QStringLiteral("Nahrávat"));

    const auto read = store::readRecording(rec().filePath());
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    const store::Recording& r = *read.recording;

    // Every reading the chart kept while recording, at the same moments counted from the start.
    const auto kept = tool->document().trace().samples().subspan(samplesBefore);
    ASSERT_GT(kept.size(), 10u);
    ASSERT_EQ(r.samples.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        model::Reading expected = kept[i];
        expected.timeMs -= startMs;
        EXPECT_EQ(r.samples[i], expected) << i;
    }
    // Every byte the tool wrote, frame by frame, the configuration request among them.
    std::vector<std::uint8_t> recorded;
    bool sawRead = false;
    for (const auto& f : r.frames) {
        recorded.insert(recorded.end(), f.bytes.begin(), f.bytes.end());
        sawRead = sawRead || f.bytes == std::vector<std::uint8_t>{0x02, 0xFF, 0x03};
    }
    EXPECT_EQ(recorded, std::vector<std::uint8_t>(port.written.begin() + static_cast<std::ptrdiff_t>(writtenBefore),
                                                  port.written.end()));
    EXPECT_TRUE(sawRead);
    EXPECT_EQ(r.thresholds.lambda, 28);
    EXPECT_EQ(r.thresholds.tps1, tool->document().reg(17));
}

// The file as another program (a spreadsheet, a script) reads it, without the tool's reader: split
// at commas, ten columns, and what the columns mean written out here once more.
//   odpoved: tps_V and lambda_V are the counts in 0.02 V steps with two decimals; rezim is the load
//            regime of the TPS count under the boundaries of the last "prahy" line (TPS rising:
//            at most 17= idle, at most 18= small load, at most 19= large load, above maximum
//            load); emulace "ne".
//   emulace: only the emulace column, the state byte as two hex digits (bit 7: the mixture reads
//            rich), the states of the walk in order.
TEST_F(Recording, ItsVoltsRegimeAndEmulationColumnsReadBackWithoutTheToolsReader)
{
    unit.forceEmulationFinal(5);
    clock.advance(300);
    click("Button2");  // the unit's configuration, its TPS boundaries (40, 90, 150) with it
    clock.advance(500);
    ASSERT_EQ(tool->document().reg(19), 150);
    click("ChartRecord");
    ASSERT_TRUE(rec().recording());
    clock.advance(60'000);  // a minute of polls: the throttle sweeps through every regime
    form->button("Button27")->click();  // the idle emulation, to its end
    for (int i = 0; i < 200 && tool->engine().emulationRunning(); ++i)
        clock.advance(100);
    ASSERT_FALSE(tool->engine().emulationRunning());
    clock.advance(1000);
    click("ChartRecord");
    ASSERT_FALSE(rec().recording());

    QFile file(rec().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("cas_ms,druh,tps,lambda,poloha,tps_V,lambda_V,rezim,emulace,data"));

    const auto volts = [](int count) {
        return QString::asprintf("%d.%02d", count * 2 / 100, count * 2 % 100).toUtf8();
    };
    int boundary[3] = {-1, -1, -1};
    int polls = 0;
    std::set<QString> regimesSeen;
    std::vector<int> walk;  // the states, each once as it came
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        if (line.isEmpty())
            continue;
        const QList<QByteArray> c = line.split(',');
        ASSERT_EQ(c.size(), 10) << "line " << n + 1 << ": " << line.toStdString();
        const QByteArray& kind = c[1];
        if (kind == "prahy") {
            for (const QByteArray& pair : c[9].split(' ')) {
                const QList<QByteArray> kv = pair.split('=');
                ASSERT_EQ(kv.size(), 2) << line.toStdString();
                const int reg = kv[0].toInt();
                if (reg >= 17 && reg <= 19)
                    boundary[reg - 17] = kv[1].toInt();
            }
        } else if (kind == "odpoved") {
            ASSERT_GE(boundary[2], 0) << "the thresholds come before the first reading";
            const int tps = c[2].toInt();
            const int lambda = c[3].toInt();
            EXPECT_EQ(c[5], volts(tps)) << line.toStdString();
            EXPECT_EQ(c[6], volts(lambda)) << line.toStdString();
            const char* regime = tps <= boundary[0]   ? "volnoběh"
                                 : tps <= boundary[1] ? "malé zatížení"
                                 : tps <= boundary[2] ? "velké zatížení"
                                                      : "maximální zatížení";
            EXPECT_EQ(QString::fromUtf8(c[7]), QString::fromUtf8(regime)) << line.toStdString();
            regimesSeen.insert(QString::fromUtf8(c[7]));
            EXPECT_EQ(c[8], QByteArray("ne")) << line.toStdString();
            EXPECT_TRUE(c[9].isEmpty()) << line.toStdString();
            ++polls;
        } else if (kind == "emulace") {
            for (int i = 2; i <= 7; ++i)
                EXPECT_TRUE(c[i].isEmpty()) << line.toStdString();
            EXPECT_TRUE(c[9].isEmpty()) << line.toStdString();
            ASSERT_EQ(c[8].size(), 2) << line.toStdString();
            bool ok = false;
            const int state = c[8].toInt(&ok, 16) & 0x7F;
            ASSERT_TRUE(ok) << line.toStdString();
            if (walk.empty() || walk.back() != state)
                walk.push_back(state);
        }
    }
    EXPECT_GT(polls, 100);
    EXPECT_EQ(regimesSeen.size(), 4u) << "the sweep passes every regime";
    EXPECT_EQ(walk, (std::vector<int>{1, 2, 3, 4, 5})) << "the idle walk and its final state";
}

TEST_F(Recording, ADiskThatFillsStopsTheRecordingWithAMessageAndKeepsWhatWasWritten)
{
    clock.advance(300);
    click("ChartRecord");
    ASSERT_TRUE(rec().recording());
    clock.advance(1000);
    const qint64 sizeThen = QFileInfo(rec().filePath()).size();
    ASSERT_GT(sizeThen, 0);

    // The file may grow by a few lines more, then the system refuses: as a full disk would.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(sizeThen + 250);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    clock.advance(3000);
    ::setrlimit(RLIMIT_FSIZE, &old);
    settle();

    EXPECT_FALSE(rec().recording());
    EXPECT_EQ(recordingState(), QStringLiteral("Nahrávání zastaveno: chyba zápisu"));
    EXPECT_EQ(form->button("ChartRecord")->text(), QStringLiteral("Nahrávat"));
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    EXPECT_TRUE(dialogs.last(ScriptedDialogs::Kind::Error)->text.startsWith(QStringLiteral("Nahrávání bylo zastaveno")));

    QFile f(rec().filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_GT(content.size(), sizeThen);
    EXPECT_LE(content.size(), sizeThen + 250);
    EXPECT_TRUE(content.endsWith('\n')) << "whole lines only";
    const auto read = store::parseRecording(content);
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    EXPECT_GT(read.recording->samples.size(), 5u);

    // Nothing more is written, and no second box comes.
    clock.advance(1000);
    settle();
    EXPECT_EQ(QFileInfo(rec().filePath()).size(), content.size());
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
}

TEST_F(Recording, AReplayIsScrolledAndZoomedWithTheFiguresOfTheShownSpan)
{
    // A recording of 30 s: lean and rich in turn every half second for the first 20 s, then rich.
    QDir().mkpath(logsFolder());
    const QString path = QDir(logsFolder()).filePath(QStringLiteral("zaznam_2026-12-14_10-00-00.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(store::kRecordingHeader) + '\n');
        f.write("0,prahy,,,,,,,,6=25 17=50 18=100 19=150\n");
        for (int t = 0; t <= 30000; t += 100) {
            const int lambda = t >= 20000 ? 45 : ((t / 500) % 2 ? 45 : 5);
            f.write(QStringLiteral("%1,odpoved,60,%2,120,1.20,0.00,malé zatížení,ne,\n").arg(t).arg(lambda).toUtf8());
        }
    }
    showChart();
    form->control<QComboBox>("ChartSpan")->setCurrentIndex(0);  // 10 s
    dialogs.answerOpen(path);
    click("ChartOpen");
    ASSERT_TRUE(tool->chart().replaying());
    EXPECT_EQ(text("ChartSource"),
              QStringLiteral("Záznam 14. 12. 2026 10:00:00, 0:30 min: zaznam_2026-12-14_10-00-00.csv"))
        << "a recording without its start line starts when its name says";
    EXPECT_EQ(dialogs.last(ScriptedDialogs::Kind::OpenFile)->options.directory, logsFolder());
    auto* scroll = form->control<QScrollBar>("ChartScroll");
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_EQ(scroll->maximum(), 200) << "20 s of room in steps of 0.1 s";

    EXPECT_EQ(tool->chart().shownFromMs(), 0);
    EXPECT_EQ(tool->chart().shownToMs(), 10000);
    EXPECT_EQ(tool->chart().shownFigures().switches, 20);
    EXPECT_NEAR(*tool->chart().shownFigures().richShare, 0.5, 1e-9);
    EXPECT_EQ(chart()->data().lambdaThreshold, 25) << "the recording's own threshold";

    scroll->setValue(200);  // the last 10 s: stuck rich
    EXPECT_EQ(tool->chart().shownFromMs(), 20000);
    EXPECT_EQ(tool->chart().shownFigures().switches, 0);
    EXPECT_NEAR(*tool->chart().shownFigures().richShare, 1.0, 1e-9);
    EXPECT_EQ(text("ChartRichShare"), QStringLiteral("Bohatá směs: 100 %"));

    form->control<QComboBox>("ChartSpan")->setCurrentIndex(1);  // zoomed out: the whole recording fits
    EXPECT_EQ(scroll->maximum(), 0);
    EXPECT_EQ(tool->chart().shownFromMs(), 0);

    // Live readings do not move a replay; "Živá data" comes back to them.
    const int frames = chart()->frameCount();
    clock.advance(1000);
    EXPECT_EQ(chart()->frameCount(), frames);
    click("ChartLive");
    EXPECT_FALSE(tool->chart().replaying());
    EXPECT_EQ(tool->chart().shownToMs(), clock.now());
    EXPECT_FALSE(scroll->isEnabled());
}

TEST_F(Recording, AFileThatIsNoRecordingIsRefusedWithABox)
{
    const QString path = QDir(work.path()).filePath(QStringLiteral("jiny.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a,b,c\n1,2,3\n");
    }
    dialogs.answerOpen(path);
    click("ChartOpen");
    EXPECT_FALSE(tool->chart().replaying());
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
}

}  // namespace
}  // namespace vorn::testing
