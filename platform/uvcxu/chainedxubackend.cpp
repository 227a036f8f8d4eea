/*
 * Joins the device lists of several sources and passes an open request to the source that lists
 * the device's path.
 */
#include "chainedxubackend.h"

#include "simulatedxubackend.h"
#include "uvcxubackend.h"

namespace uvcxu {

ChainedXuBackend::ChainedXuBackend(QVector<XuBackend *> sources)
    : m_sources(std::move(sources))
{
}

ChainedXuBackend &ChainedXuBackend::defaultBackend()
{
    static UvcXuBackend uvc;
    static SimulatedXuBackend simulated;
    static ChainedXuBackend chained({&uvc, &simulated});
    return chained;
}

QVector<VideoInputInfo> ChainedXuBackend::devices()
{
    QVector<VideoInputInfo> out;
    for (XuBackend *source : m_sources)
        out += source->devices();
    return out;
}

std::unique_ptr<ExtensionUnit> ChainedXuBackend::open(const VideoInputInfo &device)
{
    for (XuBackend *source : m_sources) {
        // The sources are listed afresh, so a device gone since gives null. The first path match
        // decides, even when its open returns null.
        for (const VideoInputInfo &own : source->devices())
            if (own.path == device.path)
                return source->open(device);
    }
    return nullptr;
}

} // namespace uvcxu
