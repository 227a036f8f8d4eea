/*
 * Joins several sources by asking them in order, both to list interfaces and to find the one that
 * owns a path.
 */
#include "chainedhidbackend.h"

#include "hidrawbackend.h"
#include "simulatedhidbackend.h"

namespace hid {

ChainedHidBackend::ChainedHidBackend(QVector<HidBackend *> sources)
    : m_sources(std::move(sources))
{
}

ChainedHidBackend &ChainedHidBackend::defaultBackend()
{
    // Static locals are destroyed in reverse order, so the chain goes before the two sources it
    // points to.
    static HidrawBackend hidraw;
    static SimulatedHidBackend simulated;
    static ChainedHidBackend chained({&hidraw, &simulated});
    return chained;
}

bool ChainedHidBackend::interfaces(QVector<HidInterfaceInfo> *out)
{
    for (HidBackend *source : m_sources)
        if (!source->interfaces(out))
            return false;
    return true;
}

std::unique_ptr<HidDevice> ChainedHidBackend::open(const QString &path)
{
    // Each source knows its own paths; the others answer null.
    for (HidBackend *source : m_sources) {
        QVector<HidInterfaceInfo> own;
        // A source whose listing fails is passed over here, so it does not stop later ones from
        // opening their paths.
        if (!source->interfaces(&own))
            continue;
        for (const HidInterfaceInfo &info : own)
            if (info.path == path)
                return source->open(path);
    }
    return nullptr;
}

} // namespace hid
