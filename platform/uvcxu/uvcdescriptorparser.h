#pragma once

#include "xubackend.h"

#include <QByteArray>
#include <QUuid>

namespace uvcxu {

// Reads a USB device's raw descriptors (sysfs "descriptors": device, then configuration
// descriptors) for its VideoControl interface: how many terminals and units it has, and
// the first extension unit's ID and GUID. Only descriptors inside the VideoControl
// interface count; the walk stops at a descriptor that does not fit, never reading past
// the end: descriptors that are malformed or cut short before the interface ends give an
// empty topology (no such device is taken).
class UvcDescriptorParser
{
public:
    struct Topology
    {
        int entityCount = 0;
        int extensionUnitId = -1;
        QByteArray extensionUnitGuid; // 16 bytes as the descriptor holds them
        bool foundVideoControl = false;
    };

    // `interfaceNumber` picks which VideoControl interface (the one the video node
    // belongs to); -1 takes the first.
    static Topology parse(const QByteArray &descriptors, int interfaceNumber = -1);
    // A GUID as USB descriptors hold it: its first three fields least significant byte
    // first. Null unless 16 bytes.
    static QUuid guid(const QByteArray &bytes);
};

} // namespace uvcxu
