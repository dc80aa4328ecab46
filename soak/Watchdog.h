#pragma once
// The soak always ends. A thread of its own waits for a deadline; if the run has not ended by then
// (a window that will not close, an event loop that goes on, a destructor that waits for ever), it
// prints the words it was armed with as a failure and ends the process with exit code 3. The words
// say which stage hung, so a hang is a failure with a cause, never a run that sits until killed.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vorn::soak {

class Watchdog {
public:
    static constexpr int kHungExitCode = 3;

    Watchdog();
    // Disarms and ends the thread.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // From now on: fail with `words` unless disarmed or armed again within `seconds`.
    void arm(double seconds, std::string words);
    void disarm();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_armed = false;
    bool m_ending = false;
    std::chrono::steady_clock::time_point m_deadline;
    std::string m_words;
    std::thread m_thread;  // last: it starts once the rest is there
};

}  // namespace vorn::soak
