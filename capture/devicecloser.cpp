/*
 * Each close runs on a detached thread, and a mutex-guarded multiset of node names tells waiters
 * which closes are still under way.
 */
#include "devicecloser.h"

#include "platform/video/videodevice.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {
// The nodes of the closes under way.
struct Pending
{
    std::mutex mutex;
    std::condition_variable done;
    // Closes of one node may overlap: with two entries, the first to finish leaves a count of 1
    // and waitFor keeps waiting.
    std::multiset<QString> nodes;

    ~Pending() { waitUntil([this] { return nodes.empty(); }); }

    template<typename Condition>
    void waitUntil(Condition condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, condition);
    }
};

Pending &pending()
{
    static Pending p;
    return p;
}
} // namespace

void DeviceCloser::closeAside(std::unique_ptr<video::VideoDevice> device, const QString &node)
{
    if (!device)
        return;
    Pending &p = pending();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        // Entered before the thread starts, so a waitFor called right after closeAside already
        // sees this close.
        p.nodes.insert(node);
    }
    std::thread([&p, node, d = device.release()] {
        d->stop();
        delete d;
        std::lock_guard<std::mutex> lock(p.mutex);
        // Erasing through the iterator removes one entry; erasing by value would drop them all.
        p.nodes.erase(p.nodes.find(node));
        p.done.notify_all();
    }).detach();
}

void DeviceCloser::waitFor(const QString &node)
{
    Pending &p = pending();
    p.waitUntil([&p, &node] { return p.nodes.count(node) == 0; });
}

void DeviceCloser::waitForAll()
{
    Pending &p = pending();
    p.waitUntil([&p] { return p.nodes.empty(); });
}
