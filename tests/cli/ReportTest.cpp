// What show, diff, diag and monitor print, as text and as JSON, for blocks and records built here.

#include "cli/Report.h"
#include "store/SessionRecording.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::cli;

namespace {

// Builds a block that is zero except for its two frame bytes and the given registers. Numbers are
// used directly as indexes and are not checked, so callers must stay within 1 to 32; if a number
// is repeated, the later value wins.
model::ConfigBytes blockWith(std::initializer_list<std::pair<int, std::uint8_t>> registers)
{
    model::ConfigBytes b{};
    // The frame occupies index 0 and the last index, which is why register n sits at index n
    // without any shift.
    b.front() = 0x01;
    b.back() = 0x03;
    for (const auto& [n, v] : registers)
        b[static_cast<std::size_t>(n)] = v;
    return b;
}

// Fills the whole table with one placeholder and then overwrites the given entries, indexed by
// register number. The placeholder has two words, so it takes up two entries once a line is split
// into cells.
RegisterNames namesWith(std::initializer_list<std::pair<int, const char*>> given)
{
    RegisterNames names;
    for (auto& n : names)
        n = QStringLiteral("Bez jmena");
    for (const auto& [n, name] : given)
        names[static_cast<std::size_t>(n)] = QString::fromUtf8(name);
    return names;
}

// The text line of register n in show's output.
QString showLine(const QString& text, int n)
{
    // The first cell is compared as a whole, so looking for 3 does not stop at 30, and leading
    // blanks from right alignment are skipped. With no match the result is an empty string, which
    // fails the caller's comparison.
    for (const QString& line : text.split(u'\n'))
        if (line.section(u' ', 0, 0, QString::SectionSkipEmpty) == QString::number(n))
            return line;
    return {};
}

// Dropping empty parts makes the checks independent of column widths, at the price of splitting a
// name that contains blanks into several cells.
QStringList cells(const QString& line) { return line.split(u' ', Qt::SkipEmptyParts); }

}  // namespace

TEST(ShowReport, EachRegisterAsTheWindowShowsIt)
{
    // Speeds as the editor shows them (a stored 0 and 1 both show 255), status bytes as eight
    // digits, the registers the tool does not interpret without a value.
    struct Case {
        int number;
        std::uint8_t byte;
        QStringList expected;  // number, register, byte, shown (name excluded)
    };
    // The speed rows follow 256 minus the byte: 0x9C is 156 and shows 100, 0xFF shows 1, 0x01
    // shows 255. A byte of 0 would give 256 and is shown as 255. Registers 4 and 16 are not
    // interpreted, so a dash stands for both their register and their shown value.
    const Case cases[] = {
        {1, 0x41, {"1", "STAVJ", "0x41", "01000001"}},
        {2, 50, {"2", "VychPolMotoru", "0x32", "50"}},
        {3, 0x01, {"3", "TPSST", "0x01", "00000001"}},
        {4, 0xAB, {"4", "-", "0xAB", "-"}},
        {6, 30, {"6", "HraNapLambda", "0x1E", "30"}},
        {8, 0x00, {"8", "VolRychMin", "0x00", "255"}},
        {9, 0x01, {"9", "VolRychMax", "0x01", "255"}},
        {10, 0xFF, {"10", "MalyRychMin", "0xFF", "1"}},
        {15, 0x9C, {"15", "MaxRychMax", "0x9C", "100"}},
        {16, 0x07, {"16", "-", "0x07", "-"}},
        {19, 150, {"19", "TPSVelky", "0x96", "150"}},
        {28, 100, {"28", "MaxDorMin", "0x64", "100"}},
        {32, 45, {"32", "Prom32", "0x2D", "45"}},
    };
    // One block carries the bytes of the whole table. That works because no register number occurs
    // twice in it.
    model::ConfigBytes block = blockWith({});
    for (const auto& c : cases)
        block[static_cast<std::size_t>(c.number)] = c.byte;
    const QString text = showText(block, namesWith({}));
    // 33 line breaks for 33 lines also means that the last line ends with one.
    EXPECT_EQ(text.count(u'\n'), 33) << "a header and 32 registers";
    for (const auto& c : cases) {
        // The first four cells are number, register, byte and shown value; cutting there drops the
        // name. The dashes keep this count right for registers without a value.
        const QStringList got = cells(showLine(text, c.number)).mid(0, 4);
        EXPECT_EQ(got, c.expected) << "register " << c.number;
    }
}

TEST(ShowReport, NamesFromTheSettingsFileComeThroughWithTheirDiacritics)
{
    // The two blanks inside the first name are deliberate: they would reveal any code that tidies
    // up or re-splits names on the way to the output.
    const auto names = namesWith({{29, "Hranice  Min 1"}, {30, "Příliš žluťoučký kůň"}});
    const QString text = showText(blockWith({{30, 40}}), names);
    // endsWith also fixes the name as the last column, with no padding after it.
    EXPECT_TRUE(showLine(text, 30).endsWith(QStringLiteral("Příliš žluťoučký kůň")));
    EXPECT_TRUE(showLine(text, 29).endsWith(QStringLiteral("Hranice  Min 1"))) << "inner blanks kept";

    const QJsonObject doc = QJsonDocument::fromJson(showJson(QStringLiteral("Škoda.cfg"), blockWith({{30, 40}}), names)).object();
    EXPECT_EQ(doc[QStringLiteral("file")].toString(), QStringLiteral("Škoda.cfg"));
    const QJsonArray regs = doc[QStringLiteral("registers")].toArray();
    // The fixed indexes below need the complete array, so a wrong size stops the test.
    ASSERT_EQ(regs.size(), 32);
    // The array starts with register 1, so register n is at index n - 1, unlike in the block
    // itself.
    const QJsonObject r30 = regs[29].toObject();
    EXPECT_EQ(r30[QStringLiteral("number")].toInt(), 30);
    EXPECT_EQ(r30[QStringLiteral("register")].toString(), QStringLiteral("Prom30"));
    EXPECT_EQ(r30[QStringLiteral("name")].toString(), QStringLiteral("Příliš žluťoučký kůň"));
    // The byte is a JSON number, while the shown value is a string, since it can also be eight
    // binary digits.
    EXPECT_EQ(r30[QStringLiteral("byte")].toInt(), 40);
    EXPECT_EQ(r30[QStringLiteral("shown")].toString(), QStringLiteral("40"));
    const QJsonObject r4 = regs[3].toObject();
    // Where the text prints a dash, the JSON has null, so a reader of the JSON need not know the
    // dash convention.
    EXPECT_TRUE(r4[QStringLiteral("register")].isNull());
    EXPECT_TRUE(r4[QStringLiteral("shown")].isNull());
    EXPECT_EQ(r4[QStringLiteral("encoding")].toString(), QStringLiteral("raw"));
}

// For each pair, blocksDiffer, the JSON and the text must agree on whether and where the blocks
// differ.
TEST(DiffReport, ListsOnlyTheRegistersThatDiffer)
{
    struct Case {
        const char* what;
        model::ConfigBytes a;
        model::ConfigBytes b;
        QList<int> differing;
    };
    // Register 20 has no shown value, yet a change from 1 to 2 must be listed: the bytes decide,
    // not what is displayed. Registers 1 and 32 guard both ends of the range.
    const Case cases[] = {
        {"the same block", blockWith({{8, 0xD8}, {17, 40}}), blockWith({{8, 0xD8}, {17, 40}}), {}},
        {"one speed", blockWith({{8, 0xD8}}), blockWith({{8, 0xC4}}), {8}},
        {"a register the tool does not interpret", blockWith({{20, 1}}), blockWith({{20, 2}}), {20}},
        {"first and last register", blockWith({{1, 0x40}, {32, 1}}), blockWith({{1, 0x80}, {32, 2}}), {1, 32}},
        {"every register", blockWith({}), [] {
             // Both sides keep the same frame bytes; registers 1 to 32 go from 0 to 0xFF, so the
             // expected list is exactly 1 to 32.
             auto b = blockWith({});
             for (int n = 1; n <= 32; ++n)
                 b[static_cast<std::size_t>(n)] = 0xFF;
             return b;
         }(), [] {
             QList<int> all;
             for (int n = 1; n <= 32; ++n)
                 all << n;
             return all;
         }()},
    };
    const auto names = namesWith({});
    for (const auto& c : cases) {
        EXPECT_EQ(blocksDiffer(c.a, c.b), !c.differing.isEmpty()) << c.what;
        const QJsonObject doc =
            QJsonDocument::fromJson(diffJson(QStringLiteral("a.cfg"), c.a, QStringLiteral("b.cfg"), c.b, names)).object();
        QList<int> got;
        // Comparing whole lists checks the order too: differences come in ascending register
        // number.
        for (const auto& d : doc[QStringLiteral("differences")].toArray())
            got << d.toObject()[QStringLiteral("number")].toInt();
        EXPECT_EQ(got, c.differing) << c.what;

        const QString text = diffText(QStringLiteral("a.cfg"), c.a, QStringLiteral("b.cfg"), c.b, names);
        // Equal blocks print a single sentence without the A and B lines or a header, so the line
        // count below does not apply to them.
        if (c.differing.isEmpty()) {
            EXPECT_EQ(text, QStringLiteral("Žádný rozdíl.\n")) << c.what;
            continue;
        }
        // Two lines naming A and B, a header, then one line per differing register.
        EXPECT_EQ(text.count(u'\n'), 3 + c.differing.size()) << c.what;
    }
}

TEST(DiffReport, ShowsBothSidesAsShowDoes)
{
    const auto a = blockWith({{8, 0xD8}});
    const auto b = blockWith({{8, 0x00}});
    const QString text = diffText(QStringLiteral("a.cfg"), a, QStringLiteral("b.cfg"), b, namesWith({{8, "volnoběh dolů"}}));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // The two file lines, the header and one row for register 8.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("A = a.cfg"));
    EXPECT_EQ(lines[1], QStringLiteral("B = b.cfg"));
    // After number and register come byte and shown value of A, then those of B, then the name.
    // 0xD8 is 216 and shows 256 - 216 = 40; 0x00 shows 255. The two-word name fills the last two
    // cells.
    EXPECT_EQ(cells(lines[3]), (QStringList{"8", "VolRychMin", "0xD8", "40", "0x00", "255", "volnoběh", "dolů"}));

    const QJsonObject d = QJsonDocument::fromJson(diffJson(QStringLiteral("a.cfg"), a, QStringLiteral("b.cfg"), b,
                                                           namesWith({})))
                              .object()[QStringLiteral("differences")]
                              .toArray()[0]
                              .toObject();
    EXPECT_EQ(d[QStringLiteral("a")].toObject()[QStringLiteral("shown")].toString(), QStringLiteral("40"));
    EXPECT_EQ(d[QStringLiteral("b")].toObject()[QStringLiteral("byte")].toInt(), 0);
    EXPECT_EQ(d[QStringLiteral("b")].toObject()[QStringLiteral("shown")].toString(), QStringLiteral("255"));
}

// Decodes a fixed reply and checks it as text and as JSON, so a shift in the decoder's offsets
// shows up here as well.
TEST(DiagReport, TheRecordUnderThePagesCaptions)
{
    // Golden bytes: version 23, model 7, 2019, 38 and 900 counts, mileage 65 836, serviced
    // 05/03/07 (number 4), the counters 1..8 with the last 65535.
    const std::array<std::uint8_t, 34> reply{0x02, 23,   7,    19,   0x26, 0x00, 0x00, 0x84, 0x03, 0x00, 0x2C, 0x01,
                                             0x01, 5,    3,    7,    4,    1,    0,    2,    0,    3,    0,    4,
                                             0,    5,    0,    6,    0,    7,    0,    0xFF, 0xFF, 0x03};
    // Multi-byte values have their low byte first: 0x84 0x03 is 0x0384 = 900, and 0x2C 0x01 0x01
    // is 0x01012C = 65836. The year byte 19 stands for 2019.
    const auto record = model::decodeDiagBlock(reply);
    ASSERT_TRUE(record);
    const QString text = diagText(*record);
    // 900 counts print as one day and 38 as one hour, which fits 37.5 counts an hour.
    for (const char* line : {"versia           23", "rok produkcji    2019", "praca całkovita  00/00  01:00",
                             "praca na gazie   00/01  00:00", "przebieg         65836", "ostatni servis   05/03/07",
                             "numer servisu    4"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // The blanks are part of the check. Both numbers must line up although the captions differ in
    // length and contain letters of more than one UTF-8 byte.
    EXPECT_TRUE(text.contains(QStringLiteral("bieg jałowy                       1      2")));
    EXPECT_TRUE(text.contains(QStringLiteral("maxymalne obciążenie              7  65535")));

    // The JSON takes the raw reply beside the decoded record, because it also repeats the bytes as
    // received.
    const QJsonObject doc = QJsonDocument::fromJson(diagJson(*record, reply)).object();
    const QJsonArray fields = doc[QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[3].toObject()[QStringLiteral("caption")].toString(), QStringLiteral("praca całkovita"));
    EXPECT_EQ(fields[3].toObject()[QStringLiteral("text")].toString(), QStringLiteral("00/00  01:00"));
    const QJsonArray errors = doc[QStringLiteral("errors")].toArray();
    ASSERT_EQ(errors.size(), 4);
    // The counters come in pairs, rich before lean, so the third regime holds the fifth and sixth
    // counter.
    EXPECT_EQ(errors[2].toObject()[QStringLiteral("regime")].toString(), QStringLiteral("duże obciążenie"));
    EXPECT_EQ(errors[2].toObject()[QStringLiteral("rich")].toInt(), 5);
    EXPECT_EQ(errors[2].toObject()[QStringLiteral("lean")].toInt(), 6);
    // The reply is written as two-digit hex separated by blanks: version 23 appears as 17 and year
    // 19 as 13.
    EXPECT_TRUE(doc[QStringLiteral("reply")].toString().startsWith(QStringLiteral("02 17 07 13 26")));
}

TEST(MonitorReport, OneLineASampleInTextAndCsvInTheWindowsRecordingFormat)
{
    // The sample has two times: the clock time, which the text line prints, and 1250 ms, which
    // goes into the CSV. Voltages are 0.02 V a count, so 40 gives 0.80 and 30 gives 0.60.
    const MonitorSample s{QDateTime(QDate(2026, 12, 14), QTime(8, 5, 3, 25)), {1250, 40, 30, 100, model::Regime::Large}};
    EXPECT_EQ(monitorLine(s), QStringLiteral("08:05:03.025  TPS  40 (0.80 V)  lambda  30 (0.60 V)  poloha 100  duże obciążenie\n"));
    model::ConfigBlock block;
    model::ConfigBytes bytes{};
    bytes.front() = 0x01;
    bytes.back() = 0x03;
    bytes[6] = 25;
    bytes[17] = 50;
    bytes[18] = 100;
    bytes[19] = 150;
    // The CSV header reads its thresholds from this block, so the block must have accepted the
    // bytes first.
    ASSERT_TRUE(block.accept(bytes));
    // The column line is followed by a row at time 0 that stores registers 6, 17, 18 and 19 in the
    // data column.
    EXPECT_EQ(monitorCsvHeader(block), QStringLiteral("cas_ms,druh,tps,lambda,poloha,tps_V,lambda_V,rezim,emulace,data\n"
                                                      "0,prahy,,,,,,,,6=25 17=50 18=100 19=150\n"));
    // The regime is worded in Czech here, while the text line above uses the Polish caption for
    // the same value. The comma at the end leaves the data column empty.
    EXPECT_EQ(monitorCsvLine(s), QStringLiteral("1250,odpoved,40,30,100,0.80,0.60,velké zatížení,ne,\n"));
    // The top of the byte range: 255 counts at 0.02 V make 5.10, which must not be cut to 5.00.
    const MonitorSample full{s.at, {1500, 255, 0, 0, model::Regime::Maximum}};
    EXPECT_EQ(monitorCsvLine(full), QStringLiteral("1500,odpoved,255,0,0,5.10,0.00,maximální zatížení,ne,\n"));

    // The window reads it as one of its own recordings.
    const auto read = store::parseRecording((monitorCsvHeader(block) + monitorCsvLine(s) + monitorCsvLine(full)).toUtf8());
    ASSERT_TRUE(read.recording.has_value()) << read.error.toStdString();
    // Two, not three: the thresholds row is not counted as a sample.
    ASSERT_EQ(read.recording->samples.size(), 2u);
    EXPECT_EQ(read.recording->samples[0].timeMs, 1250);
    EXPECT_EQ(read.recording->samples[0].tps, 40);
    EXPECT_EQ(read.recording->samples[0].lambda, 30);
    EXPECT_EQ(read.recording->samples[1].tps, 255);
    // The four values return in register order 6, 17, 18, 19, which closes the round trip from
    // block through CSV to recording.
    EXPECT_EQ(read.recording->thresholds, (store::RecordedThresholds{25, 50, 100, 150}));
}
