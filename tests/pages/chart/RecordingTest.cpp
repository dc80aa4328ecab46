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
    EXPECT_EQ(text("ChartSource"), QStringLiteral("Záznam: zaznam_2026-12-14_10-00-00.csv"));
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
