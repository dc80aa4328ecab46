// The recording file's start line and marker lines: written, read back, refused when damaged, and
// recordings made before them still open.

#include "store/SessionRecording.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorn::store {
namespace {

const QByteArray kHeader = QByteArray(kRecordingHeader) + '\n';

// EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. The file
// closes on return, so the caller can read the path at once.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(RecordingStartAndMarkers, AreWrittenByTheRecorderAndReadBack)
{
    QTemporaryDir dir;
    SessionRecorder recorder(dir.path());
    // The last argument is the clock at the start, in milliseconds. Later calls pass the same
    // clock and the file holds the difference: 10'500 is written as 500 and 11'000 as 1000.
    ASSERT_TRUE(recorder.start(QDate(2026, 12, 14), QTime(9, 30, 5), 10'000));
    ASSERT_TRUE(recorder.poll({10'120, 12, 150, 40, model::Regime::Idle}));
    ASSERT_TRUE(recorder.marker(10'500, QStringLiteral("před \"změnou\", 2 bar")));
    ASSERT_TRUE(recorder.marker(11'000, QString()));
    const QString path = recorder.filePath();
    recorder.stop();

    const QByteArray content = contentOf(path);
    EXPECT_TRUE(content.startsWith(kHeader + "0,zacatek,,,,,,,,2026-12-14 09:30:05\n"));
    // The note is quoted as in CSV: its own quotes are doubled, and its comma stays inside without
    // starting a column.
    EXPECT_TRUE(content.contains("\n500,znacka,,,,,,,,\"před \"\"změnou\"\", 2 bar\"\n"));
    // An empty note is still written as a pair of quotes, which the reader requires. As this is
    // the end of the file, stop has added no line after it.
    EXPECT_TRUE(content.endsWith("\n1000,znacka,,,,,,,,\"\"\n"));

    const auto read = readRecording(path);
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    // The file names no time zone. The reading is stamped UTC, so the time does not shift with the
    // zone of the machine.
    EXPECT_EQ(read.recording->startedAt, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5), Qt::UTC));
    ASSERT_EQ(read.recording->markers.size(), 2u);
    EXPECT_EQ(read.recording->markers[0], (model::TraceMarker{500, QStringLiteral("před \"změnou\", 2 bar")}));
    EXPECT_EQ(read.recording->markers[1], (model::TraceMarker{1000, QString()}));
    // Start and marker lines are not counted as samples; only the poll is.
    EXPECT_EQ(read.recording->samples.size(), 1u);
}

TEST(RecordingStartAndMarkers, ARecordingMadeBeforeThemOpensAndStartsWhenItsNameSays)
{
    QTemporaryDir dir;
    // No start line here, so the start can come only from the file name. Of the three lines only
    // the answer at 120 ms becomes a sample.
    const QByteArray old = kHeader + "0,prahy,,,,,,,,6=25 17=50 18=100 19=150\n"
                           + "120,odpoved,12,150,40,0.24,3.00,volnoběh,ne,\n" + "130,prikaz,,,,,,,,02 0F 03\n";
    struct Case {
        const char* name;
        std::optional<QDateTime> start;
    };
    // A number after the time, as in _3, does not matter. A name that gives no valid date leaves
    // the start empty but does not make the recording unreadable.
    const Case cases[] = {
        {"zaznam_2026-12-14_09-30-05.csv", QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5), Qt::UTC)},
        {"zaznam_2026-12-14_09-30-05_3.csv", QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5), Qt::UTC)},
        {"zaznam_2026-13-14_09-30-05.csv", std::nullopt},  // no such month
        {"octavia.csv", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = readRecording(write(dir, QString::fromLatin1(c.name), old));
        ASSERT_TRUE(read.recording) << c.name << read.error.toStdString();
        EXPECT_EQ(read.recording->startedAt, c.start) << c.name;
        EXPECT_TRUE(read.recording->markers.empty());
        EXPECT_EQ(read.recording->samples.size(), 1u);
    }
    // The file's own start wins over its name (a renamed or exported file), counted back to time 0.
    const auto own = readRecording(write(dir, QStringLiteral("zaznam_2026-01-01_00-00-00.csv"),
                                         kHeader + "2500,zacatek,,,,,,,,2026-12-14 09:30:05\n"));
    ASSERT_TRUE(own.recording);
    // 09:30:05 is the time at 2500 ms, so time 0 lies 2.5 s earlier, at 09:30:02.500.
    EXPECT_EQ(own.recording->startedAt, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 2, 500), Qt::UTC));
}

TEST(RecordingStartAndMarkers, DamagedLinesAreRefusedWithTheLineAndTheReason)
{
    struct Case {
        const char* line;
        const char* reason;
    };
    // A marker has 10 columns: time, kind, seven empty ones and the note. The line with a 1 in the
    // eighth column does have 10, yet a value where a marker has none is refused with the same
    // reason as a wrong count. The notes fail for missing, unclosed or single inner quotes, a
    // control character, 41 characters, broken UTF-8 and a space at the edge; the dates for a
    // missing time and a day that does not exist.
    const Case cases[] = {
        {"500,znacka,,,,,,,,bez uvozovek", "řádek 2 nemá poznámku značky v uvozovkách (nejvýš 40 znaků)."},
        {"500,znacka,,,,,,,,\"neukončená", "řádek 2 nemá poznámku značky v uvozovkách"},
        {"500,znacka,,,,,,,,\"jedna \" uvozovka\"", "řádek 2 nemá poznámku značky v uvozovkách"},
        {"500,znacka,,,,,,,,\"tab\tuvnitř\"", "řádek 2 nemá poznámku značky v uvozovkách"},
        {"500,znacka,,,,,,,,\"12345678901234567890123456789012345678901\"", "řádek 2 nemá poznámku značky"},
        {"500,znacka,,,,,,,,\"\xC3\x28\"", "řádek 2 nemá poznámku značky"},  // no UTF-8
        {"500,znacka,,,,,,,,\" mezera na kraji\"", "řádek 2 nemá poznámku značky"},
        {"500,znacka,,,,\"x\"", "řádek 2 nemá 10 sloupců."},
        {"500,znacka,,,,,,1,,\"x\"", "řádek 2 nemá 10 sloupců."},
        {"pět,znacka,,,,,,,,\"x\"", "řádek 2 nemá čas."},
        {"0,zacatek,,,,,,,,2026-12-14", "řádek 2 nemá datum a čas začátku."},
        {"0,zacatek,,,,,,,,2026-02-30 09:30:05", "řádek 2 nemá datum a čas začátku."},
        {"0,zacatek,,,,,,,,2026-12-14 09:30:05,x", "řádek 2 nemá 10 sloupců."},
    };
    for (const Case& c : cases) {
        const auto read = parseRecording(kHeader + c.line + '\n');
        EXPECT_FALSE(read.recording) << c.line;
        // Looks for a part of the message, so a case may give just the beginning of its reason.
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.reason))) << c.line << " -> " << read.error.toStdString();
    }
    // A note that holds commas, quotes and the longest length is no damage.
    const auto fine = parseRecording(kHeader + "500,znacka,,,,,,,,\"a,b \"\"c\"\" 1234567890123456789012345678901\"\n");
    ASSERT_TRUE(fine.recording) << fine.error.toStdString();
    EXPECT_EQ(fine.recording->markers.at(0).note, QStringLiteral("a,b \"c\" 1234567890123456789012345678901"));
    // An invisible U+FEFF at the start of a note is part of it, not a byte-order mark to drop.
    const auto bom = parseRecording(kHeader + "500,znacka,,,,,,,,\"\xEF\xBB\xBFx\"\n");
    ASSERT_TRUE(bom.recording) << bom.error.toStdString();
    EXPECT_EQ(bom.recording->markers.at(0).note, QStringLiteral("\uFEFFx"));
}

TEST(RecordingStartAndMarkers, AMarkerAddedToAReplayedFileStandsOnALineOfItsOwnAndReadsInTimeOrder)
{
    QTemporaryDir dir;
    // The last line cut short by a crash: nobody reads it, and the marker must not join it.
    const QString path = write(dir, QStringLiteral("zaznam_2026-12-14_09-30-05.csv"),
                               kHeader + "120,odpoved,12,150,40,0.24,3.00,volnoběh,ne,\n"
                                         "900,znacka,,,,,,,,\"druhá\"\n130,odp");
    // An empty result means success; otherwise it is the text of the error.
    EXPECT_EQ(appendMarker(path, 300, QStringLiteral("první, ze záznamu")), QString());
    // The cut line "130,odp" is gone, and the marker follows the last whole line directly. It goes
    // to the end of the file although its 300 ms lie before the 900 above it.
    EXPECT_TRUE(contentOf(path).endsWith("\"druhá\"\n300,znacka,,,,,,,,\"první, ze záznamu\"\n"));
    const auto read = readRecording(path);
    ASSERT_TRUE(read.recording) << read.error.toStdString();
    ASSERT_EQ(read.recording->markers.size(), 2u);
    // The reader puts markers in order of time, so the one appended last comes first.
    EXPECT_EQ(read.recording->markers[0].timeMs, 300);
    EXPECT_EQ(read.recording->markers[1].note, QStringLiteral("druhá"));

    // The folder in this path does not exist, so an error text must come back.
    EXPECT_FALSE(appendMarker(QDir(dir.path()).filePath(QStringLiteral("chybi/zaznam.csv")), 0, {}).isEmpty());
}

}  // namespace
}  // namespace vorn::store
