// A second copy asks the first, over a local socket, to show its window.

#include "app/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using vorn::app::InstanceChannel;

TEST(InstanceChannel, TheSecondCopysAskReachesTheFirstAndIsConfirmed)
{
    QTemporaryDir dir;
    const QString name = QDir(dir.path()).filePath(QStringLiteral("testerVorn.socket"));
    // A socket file left by a copy that crashed does not keep the next one from listening.
    {
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    InstanceChannel first(name);
    int shown = 0;
    QObject::connect(&first, &InstanceChannel::showRequested, [&shown] { ++shown; });
    ASSERT_TRUE(first.listen());

    for (int copy = 1; copy <= 2; ++copy) {
        // The second copy blocks on its socket; the first answers from its event loop.
        auto asked = std::async(std::launch::async, [name] { return InstanceChannel::askToShow(name, 5000); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
        EXPECT_TRUE(asked.get()) << "copy " << copy;
        EXPECT_EQ(shown, copy);
    }
}

TEST(InstanceChannel, WithNoFirstCopyListeningTheAskFailsAtOnce)
{
    QTemporaryDir dir;
    EXPECT_FALSE(InstanceChannel::askToShow(QDir(dir.path()).filePath(QStringLiteral("nobody.socket")), 2000));
}
