// The unit's record of sent replies as the soak reads it: which replies count as sent whole.

#include "soak/SentLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vorn::soak::Bytes;
using vorn::soak::SentLog;

namespace {
// The record as the unit would have written it, read back.
SentLog loaded(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("sent.log"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing writes out what QFile still buffers; load() opens the file by its path and would
    // otherwise miss it.
    f.close();
    SentLog log;
    std::string error;
    EXPECT_TRUE(log.load(path.toStdString(), error)) << error;
    return log;
}
}  // namespace

TEST(SentLog, WholeAndLateRepliesCountAsSentWholeAndEverythingElseAsSpoilt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each kind of reply comes whole and spoilt, with different bytes in each line, so a reply put
    // in the wrong set can be told by its content.
    SentLog log = loaded(dir, "1.000 poll whole 02102030C003\n"
            "2.000 poll late-reply 02112131C103\n"
            "3.000 poll wrong-trail 02122232C200\n"
            "4.000 config whole 01AA03\n"
            "5.000 config late-reply 01BB03\n"
            "6.000 config garbage 01CC03\n"
            "7.000 diag whole 02DD03\n"
            "8.000 diag pause-in-reply 02EE03\n"
            "9.000 diag lost 02FF03\n"
            "not a line\n"
            "10.000 poll whole 0210203\n");
    // Only the three values between lead and trail byte are kept: 02 10 20 30 C0 03 gives 10, 20,
    // 30. The wrong-trail reply with 12, 22, 32 must not appear.
    EXPECT_EQ(log.wholePollValues, (std::set<std::array<std::uint8_t, 3>>{{0x10, 0x20, 0x30}, {0x11, 0x21, 0x31}}));
    EXPECT_EQ(log.wholeConfigs, (std::set<Bytes>{{0x01, 0xAA, 0x03}, {0x01, 0xBB, 0x03}}));
    // The late reply at 5.000 is the last one sent whole; the garbage at 6.000 comes after it but
    // does not replace it.
    EXPECT_EQ(log.lastWholeConfig, (Bytes{0x01, 0xBB, 0x03}));
    EXPECT_EQ(log.wholeDiags, (std::set<Bytes>{{0x02, 0xDD, 0x03}}));
    EXPECT_EQ(log.spoilt, (std::set<Bytes>{{0x02, 0x12, 0x22, 0x32, 0xC2, 0x00}, {0x01, 0xCC, 0x03}, {0x02, 0xEE, 0x03}, {0x02, 0xFF, 0x03}}));
    // One late poll reply and one late configuration; they are counted here as well as kept among
    // the whole ones.
    EXPECT_EQ(log.lateWhole, 2);
    EXPECT_EQ(log.badLines, 2) << "a line without four fields, and an odd number of hex digits";
    // The key is the kind and the state with a space between, as they stand in the record.
    EXPECT_EQ(log.counts["config garbage"], 1);

    std::string error;
    EXPECT_FALSE(SentLog().load(dir.filePath(QStringLiteral("missing.log")).toStdString(), error));
}

TEST(SentLog, ReadsTheClockTheLinesEventsAndWhenEachReplyWentOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The two numbers after the bytes are the time of the first byte and the longest quiet inside
    // the reply, both in milliseconds. The lines in SentLogTest above leave them out, so they are
    // optional.
    const SentLog log = loaded(dir, "clock 123456789012\n"
            "256.750 poll whole 02102030C003 251.541 1.042\n"
            "600.000 poll pause-in-reply 02112131C103 297.000 302.000\n"
            "900.000 poll pause-in-reply 02122232C203 900.000 0.000\n"
            "1000.500 line hang-up\n"
            "3000.000 line replug\n"
            "3250.125 line first-bytes\n"
            "3300.000 poll whole 02102030C003 x 1\n");
    EXPECT_EQ(log.clockNs, 123456789012);
    // Three of the four poll lines: the one with x for a time is counted as bad and adds no entry,
    // and line events are kept apart.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_DOUBLE_EQ(log.entries[0].firstMs, 251.541);
    EXPECT_DOUBLE_EQ(log.entries[0].quietMs, 1.042);
    EXPECT_TRUE(log.entries[0].whole());
    EXPECT_FALSE(log.entries[1].whole()) << "a pause of 302 ms reached the line";
    // For a paused reply the measured quiet decides, not the name of the fault: 302 ms makes it
    // spoilt, 0 ms leaves it whole.
    EXPECT_TRUE(log.entries[2].whole()) << "the pause the unit meant did not reach the line: it carried the reply whole";
    ASSERT_EQ(log.lineEvents.size(), 3u);
    EXPECT_EQ(log.lineEvents[0].what, "hang-up");
    EXPECT_DOUBLE_EQ(log.lineEvents[2].ms, 3250.125);
    EXPECT_EQ(log.badLines, 1) << "a time that is no number";
    // 0 ms of the unit's time on a clock that started 1 s after it.
    EXPECT_DOUBLE_EQ(log.secondsOn(1500, 123456789012 + 1'000'000'000), 0.5);
}
