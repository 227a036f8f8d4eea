/*
 * Runs the step on its own thread against absolute deadlines, sharing only the stop and lost flags
 * with the caller under one mutex.
 */
#include "pacedworker.h"

#include <chrono>

namespace video {

bool PacedWorker::start(int framesPerSecond, Step step, Unplugged unplugged, LostCallback onLost)
{
    // A worker that ended by loss stays joinable, so stop() must come before another start().
    if (m_thread.joinable() || framesPerSecond <= 0)
        return false;
    m_stop = false;
    m_lost = false;
    m_thread = std::thread(&PacedWorker::run, this, framesPerSecond, std::move(step), std::move(unplugged),
                           std::move(onLost));
    return true;
}

void PacedWorker::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool PacedWorker::lost() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lost;
}

void PacedWorker::run(int framesPerSecond, Step step, Unplugged unplugged, LostCallback onLost)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1000000 / framesPerSecond);
    auto next = Clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
            if (unplugged()) {
                m_lost = true;
                // Unlocked first so the callback may call lost(); it must not call stop(), which
                // would join its own thread.
                lock.unlock();
                if (onLost)
                    onLost();
                return;
            }
        }
        step();
        next += period;
        const auto now = Clock::now();
        // At 25 frames a second a 100 ms step leaves next 60 ms behind; it moves up to now.
        if (next < now)
            next = now;
    }
}

} // namespace video
