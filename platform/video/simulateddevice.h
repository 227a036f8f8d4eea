#pragma once

#include "pacedworker.h"
#include "simulatedmodel.h"
#include "simulatedpage.h"
#include "simulatedvideodevice.h"

namespace video {

// An opened simulated camera: the capability list and properties of its model, and a
// worker that produces the document page at the camera's frame rate.
class SimulatedDevice : public SimulatedVideoDevice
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

private:
    void step(const FrameCallback &onFrame);

    SimulatedModel m_model;
    QSize m_size;

    // Owned by the worker while it runs.
    SimulatedPage m_page;
    quint32 m_counter = 0;

    PacedWorker m_worker;
};

} // namespace video
