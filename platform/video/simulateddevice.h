#pragma once

#include "simulatedmodel.h"
#include "simulatedpage.h"
#include "videodevice.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace video {

class SimulatedCameraState;

// An opened simulated camera: the capability list and properties of its model, and a
// worker that produces the document page at the camera's frame rate.
class SimulatedDevice : public VideoDevice
{
public:
    explicit SimulatedDevice(const SimulatedModel &model);
    ~SimulatedDevice() override;

    QVector<Capability> capabilities() const override;
    bool setFormat(int width, int height) override;
    QSize connectedSize() const override { return m_size; }
    bool start(FrameCallback onFrame, LostCallback onLost) override;
    void stop() override;
    bool lost() const override;
    bool propertyRange(Property p, PropertyRange *range) override;
    bool propertyValue(Property p, long *value) override;
    bool setProperty(Property p, long value) override;

private:
    void run(FrameCallback onFrame, LostCallback onLost);

    SimulatedModel m_model;
    SimulatedCameraState &m_state;
    QSize m_size;

    // Owned by the worker while it runs.
    SimulatedPage m_page;
    quint32 m_counter = 0;

    std::thread m_worker;
    mutable std::mutex m_mutex; // guards m_stop and m_lost
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_lost = false;
};

} // namespace video
