#pragma once

#include "framedecoder.h"
#include "pacedworker.h"
#include "replayclip.h"
#include "simulatedvideodevice.h"

#include <memory>

namespace video {

// The replay camera: plays a recorded clip (see ReplayClip) in a loop, at a steady frame
// rate, through the real decoder, as the document camera would deliver it. It is the
// document camera to everything else: its properties and cable are the simulated
// document camera's, its bridge the simulated bridge. It offers one size, the clip's
// frame size, in the clip's format; a damaged frame is dropped and the stream goes on.
class ReplayDevice : public SimulatedVideoDevice
{
public:
    ReplayDevice(std::shared_ptr<const ReplayClip> clip, int framesPerSecond);
    ~ReplayDevice() override;

    // "replay:<file>" or "replay:<file>@<frames per second>", as named in
    // TOLVANE_SIMULATED_DEVICES; false for another entry. Without a rate, the document
    // camera's own rate at the clip's size applies (framesPerSecond 0 here).
    static bool parse(const QString &entry, QString *file, int *framesPerSecond);

    QVector<Capability> capabilities() const override;
    // Like a driver offering a single size: any size asked for becomes the clip's.
    bool setFormat(int width, int height) override;
    QSize connectedSize() const override { return m_clip->size(); }
    bool start(FrameCallback onFrame, LostCallback onLost) override;
    bool setFrameSink(std::shared_ptr<FrameSink> sink) override;
    void stop() override;
    bool lost() const override { return m_worker.lost(); }

    int framesPerSecond() const { return m_framesPerSecond; }

private:
    // One period of the stream: the next frame of the clip, decoded and handed on.
    void step(const FrameCallback &onFrame);

    std::shared_ptr<const ReplayClip> m_clip;
    int m_framesPerSecond;
    std::shared_ptr<FrameSink> m_sink;

    // Owned by the worker while it runs.
    FrameDecoder m_decoder;
    QByteArray m_out; // the bottom-up BGR24 frame handed on when there is no sink
    int m_next = 0;

    PacedWorker m_worker;
};

} // namespace video
