/*
 * Recognises a returned camera by comparing '#'-separated fields of device paths.
 */
#include "cameramatch.h"

namespace {
// Fields count from 0, so "usb#vid_1&pid_2#bus#node" gives the ids at 1 and the bus part at 2; a
// shorter path gives an empty string.
QString pathField(const video::DeviceInfo &device, int field)
{
    return device.devicePath.section(QLatin1Char('#'), field, field);
}
} // namespace

QString CameraMatch::ids(const video::DeviceInfo &device)
{
    return pathField(device, 1);
}

QString CameraMatch::busPath(const video::DeviceInfo &device)
{
    return pathField(device, 2);
}

QVector<int> CameraMatch::candidates(const QVector<video::DeviceInfo> &listing, const video::DeviceInfo &gone)
{
    QVector<int> out;
    const QString goneIds = ids(gone);
    const QString goneBus = busPath(gone);
    if (goneIds.isEmpty())
        return out;
    if (!goneBus.isEmpty()) {
        for (int i = 0; i < listing.size(); ++i)
            if (busPath(listing[i]) == goneBus && ids(listing[i]) == goneIds)
                out << i;
    }
    // The contains() check keeps indexes from the first pass from being listed twice.
    for (int i = 0; i < listing.size(); ++i)
        if (!out.contains(i) && ids(listing[i]) == goneIds && listing[i].friendlyName == gone.friendlyName)
            out << i;
    return out;
}
