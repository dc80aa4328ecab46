/*
 * A background thread sleeps until the armed deadline and ends the process if it passes. The other
 * methods change the shared state under the mutex, then wake the thread to read it again.
 */
#include "soak/Watchdog.h"

#include <cstdio>
#include <unistd.h>

namespace vorn::soak {

Watchdog::Watchdog() : m_thread([this] { run(); }) {}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    // The lock is released by now; run() must retake it to see m_ending, so joining while holding
    // it would deadlock.
    m_thread.join();
}

void Watchdog::arm(double seconds, std::string words)
{
    {
        const std::lock_guard lock(m_mutex);
        m_armed = true;
        m_deadline = std::chrono::steady_clock::now()
                     + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        m_words = std::move(words);
    }
    m_wake.notify_one();
}

void Watchdog::disarm()
{
    {
        const std::lock_guard lock(m_mutex);
        m_armed = false;
    }
    m_wake.notify_one();
}

void Watchdog::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Tested before any wait, so an ending flagged before this thread first got the mutex is
        // not missed.
        if (m_ending)
            return;
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        const auto deadline = m_deadline;
        // A timeout can be reported although arm() or disarm() got the mutex first. Armed for 70 s
        // and re-armed at 69.99 s for 10 s, m_deadline differs from the copy, so the loop waits
        // again.
        if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout && m_armed && !m_ending
            && m_deadline == deadline) {
            // The main thread is stuck: say why on both streams, straight to the descriptors, and
            // end without running anything of it (no destructors, no exit handlers).
            const std::string text = "\nFAIL (watchdog): " + m_words + "\n";
            (void)!::write(STDOUT_FILENO, text.data(), text.size());
            (void)!::write(STDERR_FILENO, text.data(), text.size());
            ::_exit(kHungExitCode);
        }
    }
}

}  // namespace vorn::soak
