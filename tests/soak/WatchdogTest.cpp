// The soak's watchdog: a run stuck past its deadline ends with the words it was armed with and
// exit code 3, instead of sitting until killed from outside. Each case runs in a child process
// that the watchdog ends; the child itself would wait for ever.

#include "soak/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct WatchdogCase {
    const char* name;
    void (*arm)(vorn::soak::Watchdog&);
    const char* words;  // what the child must print
};

std::string runStuckChild(void (*arm)(vorn::soak::Watchdog&), int& status)
{
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        vorn::soak::Watchdog dog;
        arm(dog);
        for (;;)
            ::pause();  // stuck
    }
    ::close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n = 0;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(child, &status, 0);
    return text;
}

TEST(SoakWatchdog, EndsAStuckRunWithTheWordsOfItsLastArming)
{
    const WatchdogCase cases[] = {
        {"armed once", [](vorn::soak::Watchdog& d) { d.arm(0.05, "the stop did not complete"); },
         "FAIL (watchdog): the stop did not complete\n"},
        {"armed again: the new deadline and words replace the old",
         [](vorn::soak::Watchdog& d) {
             d.arm(0.05, "the run did not end");
             d.arm(0.2, "the stop did not complete within 10 s");
         },
         "FAIL (watchdog): the stop did not complete within 10 s\n"},
        {"disarmed, then armed", [](vorn::soak::Watchdog& d) {
             d.arm(0.05, "never said");
             d.disarm();
             d.arm(0.1, "said");
         },
         "FAIL (watchdog): said\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 0;
        const std::string text = runStuckChild(c.arm, status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), vorn::soak::Watchdog::kHungExitCode);
        EXPECT_EQ(text, std::string("\n") + c.words);
    }
}

}  // namespace
