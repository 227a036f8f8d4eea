#pragma once

#include "videotypes.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace video {

// The capture worker of a simulated camera: a thread of its own that takes one frame
// step at the camera's rate until stopped, and ends, reporting the loss once, when the
// camera's cable is pulled. After a stall it goes on from now instead of catching up in
// a burst, as a camera does.
class PacedWorker
{
public:
    using Step = std::function<void()>;
    using Unplugged = std::function<bool()>;

    ~PacedWorker() { stop(); }

    // False while already running.
    bool start(int framesPerSecond, Step step, Unplugged unplugged, LostCallback onLost);
    // Stops and joins; returns with no step running. Safe to repeat.
    void stop();
    bool running() const { return m_thread.joinable(); }
    bool lost() const;

private:
    void run(int framesPerSecond, Step step, Unplugged unplugged, LostCallback onLost);

    std::thread m_thread;
    mutable std::mutex m_mutex; // guards m_stop and m_lost
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_lost = false;
};

} // namespace video
