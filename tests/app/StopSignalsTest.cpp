/*
 * Raises real SIGINT and SIGTERM in this process and checks how StopSignals takes them. While an
 * object lives, a signal sets requested() at once, and showRequested work is left to the event
 * loop, which emits stopRequested once however many signals came before it ran. Its destruction
 * puts back the handlers that were installed before it.
 */
#include "app/StopSignals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

using vorn::app::StopSignals;

namespace {

// A signal handler may write a variable of this type; volatile makes the test read it afresh after
// raise().
volatile std::sig_atomic_t g_earlierHandlerRan = 0;
void earlierHandler(int) { g_earlierHandlerRan = 1; }

}  // namespace

TEST(StopSignals, CtrlCAndSigtermAreNotedAtOnceAndReachTheEventLoopOnce)
{
    for (const int sig : {SIGINT, SIGTERM}) {
        StopSignals stops;
        ASSERT_TRUE(stops.active());
        int emitted = 0;
        QObject::connect(&stops, &StopSignals::stopRequested, [&] { ++emitted; });
        EXPECT_FALSE(stops.requested());

        // Two signals before any loop runs, as when Ctrl+C is pressed twice during start-up:
        // noted at once, handled once.
        ASSERT_EQ(std::raise(sig), 0);
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_TRUE(stops.requested()) << "before any event loop has run, signal " << sig;
        EXPECT_EQ(emitted, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(emitted, 1) << "signal " << sig;
        QCoreApplication::processEvents();
        EXPECT_EQ(emitted, 1) << "signal " << sig;
    }
}

TEST(StopSignals, GivesTheSignalsBackAsTheyWereWhenDestroyed)
{
    struct sigaction sa {};
    sa.sa_handler = earlierHandler;
    sigemptyset(&sa.sa_mask);
    // Keeps the handlers found on entry, put back at the end so that later tests do not run with
    // earlierHandler.
    struct sigaction before[2];
    ASSERT_EQ(::sigaction(SIGINT, &sa, &before[0]), 0);
    ASSERT_EQ(::sigaction(SIGTERM, &sa, &before[1]), 0);
    {
        StopSignals stops;
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_EQ(g_earlierHandlerRan, 0) << "the stop is the tool's while it lives";
        EXPECT_TRUE(stops.requested());
    }
    for (const int sig : {SIGINT, SIGTERM}) {
        // Cleared for each signal, or the first one's mark would pass for the second's.
        g_earlierHandlerRan = 0;
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_EQ(g_earlierHandlerRan, 1) << "signal " << sig;
    }
    {
        StopSignals again;
        EXPECT_FALSE(again.requested()) << "a new one starts without a stop";
    }
    ::sigaction(SIGINT, &before[0], nullptr);
    ::sigaction(SIGTERM, &before[1], nullptr);
}
