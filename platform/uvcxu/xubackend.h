#pragma once

#include "extensionunit.h"

#include <QString>
#include <QUuid>
#include <QVector>

#include <memory>

namespace uvcxu {

// One video-input device as the extension-unit discovery sees it.
struct VideoInputInfo
{
    QString path;
    // Terminals and units of its VideoControl interface: the nodes of its topology.
    int nodeCount = 0;
    // The first extension unit's ID, -1 when it has none, and its GUID.
    int extensionUnitId = -1;
    QUuid extensionUnitGuid;
    // The camera's USB ids and device (see SysfsUsbDevice); 0 and empty when unknown.
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString usbDevice;
};

// A source of video-input devices whose extension unit can be opened.
class XuBackend
{
public:
    virtual ~XuBackend() = default;
    virtual QVector<VideoInputInfo> devices() = 0;
    // Null when the device or its unit cannot be opened.
    virtual std::unique_ptr<ExtensionUnit> open(const VideoInputInfo &device) = 0;
};

} // namespace uvcxu
