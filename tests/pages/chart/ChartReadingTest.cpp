// Reading a recording on "Graf" as on an oscilloscope: the cursor's values, two cursors, markers
// (set live while recording and in a replay, kept in the file), a second recording over the first,
// and the export of the shown span. Through the page: mouse events on the chart, clicks on named
// buttons, file dialogs answered by the dialog seam.

#include "ChartFixture.h"

#include "pages/chart/ChartController.h"
#include "pages/chart/RecordingController.h"
#include "store/SessionRecording.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace vorn::testing {
namespace {

class ChartReading : public ChartFixture {
protected:
    pages::ChartController& ctl() { return tool->chart(); }

    // A recording of 60 s that started at 10:00:00: a reading every 100 ms whose lambda counts the
    // second (10 + s), TPS 60 (1.20 V), the position the tenth of a second modulo 200, small load;
    // extra lines appended as given.
    QString makeRecording(const QString& name, const QByteArray& extra = {}, bool withStart = true)
    {
        // No recording has been made yet when the tests call this, so the folder may not exist and
        // opening the file would fail.
        QDir().mkpath(logsFolder());
        const QString path = QDir(logsFolder()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(store::kRecordingHeader) + '\n');
        if (withStart)
            f.write("0,zacatek,,,,,,,,2026-12-14 10:00:00\n");
        // The thresholds stand before the first reading. Lambda 25 is 0.50 V, and TPS 60 lies
        // above 50 and not above 100, which is why the readings are given as small load.
        f.write("0,prahy,,,,,,,,6=25 17=50 18=100 19=150\n");
        // Both ends are included, so there are 601 readings. With the header, the start line and
        // the thresholds they fill 604 lines, and the extra lines begin at 605. Lambda runs from
        // 10 to 70.
        for (int t = 0; t <= 60000; t += 100) {
            const model::Reading r{t, 60, static_cast<std::uint8_t>(10 + t / 1000), static_cast<std::uint8_t>(t / 100 % 200),
                                   model::Regime::Small};
            f.write(store::recordingPollLine(t, r) + '\n');
        }
        f.write(extra);
        return path;
    }

    void openReplay(const QString& path)
    {
        showChart();
        form->control<QComboBox>("ChartSpan")->setCurrentIndex(0);  // 10 s
        // The click runs the dialog and needs its answer, so the path is queued first. The 10 s
        // span is chosen before opening, so the replay starts out showing 0 to 10 s.
        dialogs.answerOpen(path);
        click("ChartOpen");
        ASSERT_TRUE(ctl().replaying());
    }

    // The chart's pixel column whose moment is nearest to t.
    int columnFor(std::int64_t t)
    {
        // Tests compare with timeAt of this column, not with t itself, because a column rarely
        // falls exactly on t: 10 s over 600 pixels is about 17 ms a column. For a t outside the
        // shown span the result is the nearest edge column.
        int best = 0;
        for (int x = 0; x < chart()->width(); ++x)
            if (std::abs(chart()->timeAt(x) - t) < std::abs(chart()->timeAt(best) - t))
                best = x;
        return best;
    }

    void mouse(QEvent::Type type, int x)
    {
        const QPointF at(x, chart()->height() / 2);
        // A move carries no pressed button, so the chart sees hovering and not a drag. The event
        // is delivered to the chart directly and handled before this helper returns, so callers
        // can check the result at once.
        QMouseEvent e(type, at, chart()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart(), &e);
    }
    void moveTo(int x) { mouse(QEvent::MouseMove, x); }
    void clickAt(int x)
    {
        mouse(QEvent::MouseButtonPress, x);
        mouse(QEvent::MouseButtonRelease, x);
    }
};

TEST_F(ChartReading, TheCursorReadsTheTimeOfDayAndTheValuesUnderTheMouse)
{
    openReplay(makeRecording(QStringLiteral("zaznam_2026-12-14_10-00-00.csv")));
    EXPECT_EQ(text("ChartSource"),
              QStringLiteral("Záznam 14. 12. 2026 10:00:00, 1:00 min: zaznam_2026-12-14_10-00-00.csv"));
    EXPECT_TRUE(chart()->data().timeOfDayAxis);

    // The aim is the middle of the 100 ms for which the reading holds, so that the nearest column
    // stays inside it on either side.
    const int x = columnFor(4050);
    const std::int64_t t = chart()->timeAt(x);
    ASSERT_GE(t, 4000);
    ASSERT_LT(t, 4100) << "the reading of 4.0 s holds until 4.1 s";
    moveTo(x);
    // With nothing fixed yet, the cursor that follows the mouse is already the second one; the
    // first exists only after a click.
    EXPECT_EQ(ctl().secondCursor(), t);
    EXPECT_EQ(chart()->data().cursorB, t) << "the cursor is drawn";
    // At 4 s lambda is 10 + 4 = 14 counts, 14 × 0.02 = 0.28 V; TPS 60 is 1.20 V, and the position
    // is 4000 / 100 = 40.
    EXPECT_EQ(text("ChartCursor"), QStringLiteral("10:00:04.0   lambda 0.28 V   TPS 1.20 V   poloha 40   malé zatížení"));

    // Beyond the recording's end: the time, and that nothing was read then.
    form->control<QComboBox>("ChartSpan")->setCurrentIndex(1);  // 60 s: all of it
    // The last reading, at 60 s, has lambda 10 + 60 = 70 counts, which is 1.40 V.
    moveTo(columnFor(60'000));
    EXPECT_TRUE(text("ChartCursor").startsWith(QStringLiteral("10:01:00.0   lambda 1.40 V")));

    // Leaving the chart takes the moving cursor away.
    QEvent leave(QEvent::Leave);
    // The mouse events were synthetic, so no real pointer leaves the chart and the leave event has
    // to be sent by hand as well.
    QCoreApplication::sendEvent(chart(), &leave);
    EXPECT_FALSE(ctl().secondCursor());
    EXPECT_TRUE(text("ChartCursor").startsWith(QStringLiteral("Kurzor:")));
}

TEST_F(ChartReading, AClickFixesTheFirstCursorAndTheSecondGivesTheFiguresBetween)
{
    openReplay(makeRecording(QStringLiteral("zaznam_2026-12-14_10-00-00.csv")));
    const int a = columnFor(2000), b = columnFor(7000);
    clickAt(a);
    // The fixed cursor takes the moment of the clicked column, not the 2000 ms that was asked for.
    ASSERT_EQ(ctl().fixedCursor(), chart()->timeAt(a));
    EXPECT_EQ(text("ChartCursorSpan"), QStringLiteral("Druhý kurzor: najeďte myší, kliknutím jej upevníte"));
    moveTo(b);
    const std::int64_t ta = chart()->timeAt(a), tb = chart()->timeAt(b);
    // Between them the lambda climbs a count a second and never crosses 0.50 V from its 12 or so.
    const QString span = text("ChartCursorSpan");
    // The length is computed from the two columns' own moments; it is close to 5 s but need not be
    // exactly 5.00.
    EXPECT_TRUE(span.startsWith(QStringLiteral("Mezi kurzory %1 s:").arg((tb - ta) / 1000.0, 0, 'f', 2))) << span.toStdString();
    // Lambda goes from 12 counts at 2 s to 17 at 7 s, that is 0.24 to 0.34 V. All of it is below
    // the recording's threshold of 25, hence no switch and no rich share.
    EXPECT_TRUE(span.contains(QStringLiteral("přepínání 0.00 /s   bohatá směs 0 %   lambda 0.24–0.34 V"))) << span.toStdString();

    clickAt(b);  // the second is fixed: the mouse moves on without it
    moveTo(columnFor(9000));
    EXPECT_EQ(ctl().secondCursor(), tb);
    clickAt(columnFor(5000));  // a third click starts again
    // The third click becomes a new first cursor and drops the second, so the old pair is not kept
    // in part.
    EXPECT_EQ(ctl().fixedCursor(), chart()->timeAt(columnFor(5000)));
    EXPECT_FALSE(ctl().secondCursor());

    // Live and running, the mouse shows no cursor: the picture moves under it.
    click("ChartLive");
    moveTo(a);
    EXPECT_FALSE(ctl().secondCursor());
    EXPECT_TRUE(text("ChartCursor").startsWith(QStringLiteral("Kurzor:")));
}

TEST_F(ChartReading, MarkersSetWhileRecordingAreKeptInTheFileAndReadBack)
{
    // The date and time are set before recording begins, because the recording's start is taken
    // from them and is compared with the file below.
    clock.setToday({2026, 12, 14});
    clock.setTimeOfDay({9, 30, 5});
    showChart();
    clock.advance(300);
    click("ChartRecord");
    ASSERT_TRUE(tool->recording().recording());
    // The clock has not moved since the click, so this is the recording's zero. Marker times in
    // the file count from it, while the live chart and its cursors use the tool's clock.
    const std::int64_t start = clock.now();
    clock.advance(1000);
    // The comma is deliberate: the file is split at commas, so the note comes back whole only if
    // it is quoted.
    form->control<QLineEdit>("ChartNote")->setText(QStringLiteral("před změnou, 1. pokus"));
    click("ChartMarker");
    EXPECT_EQ(form->control<QLineEdit>("ChartNote")->text(), QString()) << "the note went with the marker";
    const std::int64_t first = clock.now();
    clock.advance(2000);
    // The key M on the page, outside the note's field, sets one without a note.
    form->button("ChartFreeze")->setFocus();
    QTest::keyClick(form->button("ChartFreeze"), Qt::Key_M);
    // Typing an M into the note is a letter, not a marker.
    auto* note = form->control<QLineEdit>("ChartNote");
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("M"));
    EXPECT_EQ(note->text(), QStringLiteral("M"));
    // The M was pressed right after the clock had advanced 2000 ms from the first marker; the
    // typing afterwards took no clock time.
    const std::int64_t second = first + 2000;
    clock.advance(500);
    click("ChartRecord");

    // Exactly two: a third would mean that the M typed into the note had set a marker as well.
    ASSERT_EQ(tool->document().markers().size(), 2u);
    EXPECT_EQ(chart()->data().markers.size(), 2u) << "drawn on the live chart";
    const auto read = store::readRecording(tool->recording().filePath());
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    EXPECT_EQ(read.recording->startedAt, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5), Qt::UTC));
    ASSERT_EQ(read.recording->markers.size(), 2u);
    EXPECT_EQ(read.recording->markers[0], (model::TraceMarker{first - start, QStringLiteral("před změnou, 1. pokus")}));
    EXPECT_EQ(read.recording->markers[1], (model::TraceMarker{second - start, QString()}));

    // The previous marker freezes the live picture on it, with the cursor there; the next one after.
    click("ChartPrevMarker");
    EXPECT_TRUE(ctl().frozen());
    EXPECT_EQ(ctl().fixedCursor(), second);
    click("ChartPrevMarker");
    EXPECT_EQ(ctl().fixedCursor(), first);
    EXPECT_LE(ctl().shownFromMs(), first);
    EXPECT_GE(ctl().shownToMs(), first);
    click("ChartNextMarker");
    EXPECT_EQ(ctl().fixedCursor(), second);

    // Opened again, the recording shows its markers and jumps between them.
    showChart();
    // The recording has been stopped by now, and its markers must come from the file alone, whose
    // times start at zero.
    dialogs.answerOpen(tool->recording().filePath());
    click("ChartOpen");
    EXPECT_EQ(chart()->data().markers.size(), 2u);
}

TEST_F(ChartReading, AMarkerInAReplayGoesAtTheCursorIntoTheFileAndTheJumpsScrollToIt)
{
    const QString path = makeRecording(QStringLiteral("zaznam_2026-12-14_10-00-00.csv"),
                                       "45000,znacka,,,,,,,,\"po výměně\"\n");
    openReplay(path);
    EXPECT_EQ(chart()->data().markers.size(), 1u);
    // In a replay the marker goes where the cursor is, so one has to be fixed first; that also
    // makes the dereference in the next line valid.
    clickAt(columnFor(6000));
    const std::int64_t at = *ctl().fixedCursor();
    // Quotation marks inside a note must survive the quoting that encloses the note in the file.
    form->control<QLineEdit>("ChartNote")->setText(QStringLiteral("díra \"ve\" směsi"));
    click("ChartMarker");
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0);

    // The file is read while the replay is still open, so the marker has to be written out by the
    // click itself.
    const auto read = store::readRecording(path);
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    ASSERT_EQ(read.recording->markers.size(), 2u);
    // Markers come back in order of time: the new one at about 6 s precedes the one at 45 s that
    // was in the file before it.
    EXPECT_EQ(read.recording->markers[0], (model::TraceMarker{at, QStringLiteral("díra \"ve\" směsi")}));
    EXPECT_EQ(read.recording->markers[1].note, QStringLiteral("po výměně"));
    EXPECT_EQ(chart()->data().markers.size(), 2u);

    click("ChartNextMarker");
    EXPECT_EQ(ctl().fixedCursor(), 45000);
    // The bar counts steps of 0.1 s: (45 000 − 5 000) / 100 = 400.
    EXPECT_EQ(form->control<QScrollBar>("ChartScroll")->value(), 400) << "45 s in the middle of 10 s: from 40 s";
    EXPECT_EQ(ctl().shownFromMs(), 40000);
    // At 45 s lambda is 10 + 45 = 55 counts, which is 1.10 V.
    EXPECT_TRUE(text("ChartCursor").startsWith(QStringLiteral("10:00:45.0   lambda 1.10 V")));
    click("ChartNextMarker");  // none after the last: nothing moves
    EXPECT_EQ(ctl().fixedCursor(), 45000);
    click("ChartPrevMarker");
    EXPECT_EQ(ctl().fixedCursor(), at);
    // The integer division drops what is less than a step: a marker at 6008 ms gives 1008 / 100 ×
    // 100 = 1000 ms, not 1008.
    EXPECT_EQ(ctl().shownFromMs(), (at - 5000) / 100 * 100) << "in the middle, in the scroll bar's steps";
}

TEST_F(ChartReading, AMarkerAddedInAReplayOfTheRecordingStillRunningIsNotOverwrittenByIt)
{
    showChart();
    clock.advance(300);
    click("ChartRecord");
    clock.advance(3000);
    // The same file is now open as a replay while the recording still appends to it, so two
    // writers share it.
    dialogs.answerOpen(tool->recording().filePath());
    click("ChartOpen");
    ASSERT_TRUE(ctl().replaying());
    form->control<QLineEdit>("ChartNote")->setText(QStringLiteral("ze záznamu"));
    click("ChartMarker");
    clock.advance(2000);  // the recording goes on writing readings and frames
    click("ChartRecord");

    const auto read = store::readRecording(tool->recording().filePath());
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    ASSERT_EQ(read.recording->markers.size(), 1u);
    EXPECT_EQ(read.recording->markers[0].note, QStringLiteral("ze záznamu"));
    // The marker was set about 3 s into the recording and 2 s more followed, so a last reading
    // past 4 s shows that lines written after the marker were kept.
    EXPECT_GT(read.recording->samples.back().timeMs, 4000) << "and every line after it";
}

TEST_F(ChartReading, ADamagedMarkerLineRefusesTheRecordingWithItsReason)
{
    const QString path = makeRecording(QStringLiteral("zaznam_2026-12-14_10-00-00.csv"), "500,znacka,,,,,,,,bez uvozovek\n");
    showChart();
    dialogs.answerOpen(path);
    click("ChartOpen");
    EXPECT_FALSE(ctl().replaying());
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    EXPECT_EQ(dialogs.last(ScriptedDialogs::Kind::Error)->text,
              QStringLiteral("Záznam nelze přečíst: řádek 605 nemá poznámku značky v uvozovkách (nejvýš 40 znaků)."));
}

TEST_F(ChartReading, ASecondRecordingOverTheFirstIsAlignedAtTheStartsOrAtAMarker)
{
    const QString before = makeRecording(QStringLiteral("zaznam_2026-12-14_10-00-00.csv"),
                                         "20000,znacka,,,,,,,,\"plyn\"\n");
    // This recording has one marker more than the first, and its markers are at other times, so
    // that pairing by order can be told from pairing by note.
    const QString after = makeRecording(QStringLiteral("zaznam_2026-12-14_11-00-00.csv"),
                                        "5000,znacka,,,,,,,,\"start\"\n32000,znacka,,,,,,,,\"plyn\"\n");
    showChart();
    EXPECT_FALSE(form->button("ChartOverlay")->isEnabled()) << "only over a replay";
    openReplay(before);
    dialogs.answerOpen(after);
    click("ChartOverlay");
    ASSERT_TRUE(ctl().overlaid());
    EXPECT_EQ(dialogs.last(ScriptedDialogs::Kind::OpenFile)->options.directory, logsFolder());
    EXPECT_FALSE(chart()->data().overlay.empty());
    EXPECT_EQ(chart()->data().overlayShiftMs, 0) << "aligned at their starts";
    EXPECT_TRUE(text("ChartSource").endsWith(QStringLiteral("; přes něj zaznam_2026-12-14_11-00-00.csv (oranžově)")));
    EXPECT_EQ(form->button("ChartOverlay")->text(), QStringLiteral("Zrušit překryv"));

    auto* align = form->control<QComboBox>("ChartAlign");
    EXPECT_TRUE(align->isEnabled());
    ASSERT_EQ(align->count(), 2) << "the starts, and the one marker both have";
    EXPECT_EQ(align->itemText(1), QStringLiteral("značka 1"));
    align->setCurrentIndex(1);
    // Markers are paired by their order and not by their notes: "plyn" at 20 s meets "start" at 5
    // s, so the second recording moves 15 s later, although it has a "plyn" of its own at 32 s.
    EXPECT_EQ(chart()->data().overlayShiftMs, 20000 - 5000) << "the first markers of both at one moment";

    // The same button now takes the overlay away, so no dialog answer is queued for this click.
    click("ChartOverlay");
    EXPECT_FALSE(ctl().overlaid());
    EXPECT_TRUE(chart()->data().overlay.empty());
    EXPECT_FALSE(align->isEnabled());
}

TEST_F(ChartReading, TheShownSpanIsExportedAsAPictureAndAsARecordingOfItsOwn)
{
    openReplay(makeRecording(QStringLiteral("zaznam_2026-12-14_10-00-00.csv"), "12000,znacka,,,,,,,,\"tady\"\n"));
    // 100 steps of 0.1 s move the start of the 10 s span to 10 s.
    form->control<QScrollBar>("ChartScroll")->setValue(100);  // 10 s .. 20 s
    const QString png = QDir(work.path()).filePath(QStringLiteral("graf.png"));
    dialogs.answerSave(png);
    click("ChartExport");
    const auto* asked = dialogs.last(ScriptedDialogs::Kind::SaveFile);
    ASSERT_NE(asked, nullptr);
    // The recording started at 10:00:00 and the span begins 10 s into it, so the proposed name
    // carries 10:00:10.
    EXPECT_EQ(asked->options.proposedName, QStringLiteral("graf_2026-12-14_10-00-10.png")) << "named after the span's start";
    EXPECT_TRUE(asked->options.filter.contains(QStringLiteral("*.csv")));
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 600);
    EXPECT_GE(image.height(), 300);

    // Same button, same span: only the extension of the answered name differs, and it decides
    // between a picture and a recording.
    const QString csv = QDir(work.path()).filePath(QStringLiteral("usek.csv"));
    dialogs.answerSave(csv);
    click("ChartExport");
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0);
    const auto read = store::readRecording(csv);
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    const store::Recording& r = *read.recording;
    // The exported piece is a recording in its own right: it starts at 10:00:10 and its times are
    // counted from zero again.
    EXPECT_EQ(r.startedAt, QDateTime(QDate(2026, 12, 14), QTime(10, 0, 10), Qt::UTC));
    // Both ends of the span belong to it: 10 000 ms at 100 ms a reading is 100 steps and so 101
    // readings.
    ASSERT_EQ(r.samples.size(), 101u) << "10.0 s to 20.0 s";
    // The reading at 10 s in the source: lambda 10 + 10 = 20 and position 10 000 / 100 = 100, now
    // at time 0.
    EXPECT_EQ(r.samples.front(), (model::Reading{0, 60, 20, 100, model::Regime::Small}));
    EXPECT_EQ(r.samples.back().timeMs, 10000);
    EXPECT_EQ(r.thresholds.lambda, 25);
    ASSERT_EQ(r.markers.size(), 1u);
    // 12 000 ms in the source less the span's start of 10 000 ms.
    EXPECT_EQ(r.markers[0], (model::TraceMarker{2000, QStringLiteral("tady")}));

    // A place that cannot be written says so and leaves nothing.
    dialogs.answerSave(QDir(work.path()).filePath(QStringLiteral("chybi/usek.csv")));
    click("ChartExport");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
}

TEST_F(ChartReading, TheFiguresPerLoadRegimeAreThoseOfTheShownSpan)
{
    openReplay(makeRecording(QStringLiteral("zaznam_2026-12-14_10-00-00.csv")));
    const auto& f = ctl().shownRegimes();
    // The regimes are indexed from idle at 0, so 1 is small load; every reading has it, and it
    // takes the whole span.
    EXPECT_NEAR(f[1].timeShare, 1.0, 1e-9);
    EXPECT_EQ(f[1].positionMin, 0);
    // The position counts tenths of a second, and the reading exactly at the span's end of 10 s
    // still counts, so the highest is 100 and not 99.
    EXPECT_EQ(f[1].positionMax, 100);
    EXPECT_EQ(text("ChartRegime1"), QStringLiteral("malé zatížení: 100 %\n0.00/s · 0 % · 0–100"));
    // A regime that does not occur in the span is worded with dashes, not with zeros that would
    // look like measured figures.
    EXPECT_EQ(text("ChartRegime0"), QStringLiteral("volnoběh: –\n–"));
}

}  // namespace
}  // namespace vorn::testing
