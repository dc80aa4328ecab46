// The unit's record of sent replies as the soak reads it: which replies count as sent whole.

#include "soak/SentLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vorn::soak::Bytes;
using vorn::soak::SentLog;

TEST(SentLog, WholeAndLateRepliesCountAsSentWholeAndEverythingElseAsSpoilt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sent.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1.000 poll whole 02102030C003\n"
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
    f.close();

    SentLog log;
    std::string error;
    ASSERT_TRUE(log.load(path.toStdString(), error)) << error;
    EXPECT_EQ(log.wholePollValues, (std::set<std::array<std::uint8_t, 3>>{{0x10, 0x20, 0x30}, {0x11, 0x21, 0x31}}));
    EXPECT_EQ(log.wholeConfigs, (std::set<Bytes>{{0x01, 0xAA, 0x03}, {0x01, 0xBB, 0x03}}));
    EXPECT_EQ(log.lastWholeConfig, (Bytes{0x01, 0xBB, 0x03}));
    EXPECT_EQ(log.wholeDiags, (std::set<Bytes>{{0x02, 0xDD, 0x03}}));
    EXPECT_EQ(log.spoilt, (std::set<Bytes>{{0x02, 0x12, 0x22, 0x32, 0xC2, 0x00}, {0x01, 0xCC, 0x03}, {0x02, 0xEE, 0x03}, {0x02, 0xFF, 0x03}}));
    EXPECT_EQ(log.lateWhole, 2);
    EXPECT_EQ(log.badLines, 2) << "a line without four fields, and an odd number of hex digits";
    EXPECT_EQ(log.counts["config garbage"], 1);

    EXPECT_FALSE(SentLog().load(dir.filePath(QStringLiteral("missing.log")).toStdString(), error));
}
