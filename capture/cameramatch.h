#pragma once

#include "platform/video/videotypes.h"

#include <QVector>

// Finds a camera that went away in a later listing: first on the same USB port with the
// same ids (the node may have another number now), then anywhere with the same ids and
// name (plugged into another port). Another camera plugged into the port the camera left
// is not it. Without ids or name in common, nothing matches.
class CameraMatch
{
public:
    // Indexes into `listing` of the devices that may be `gone`, best first.
    static QVector<int> candidates(const QVector<video::DeviceInfo> &listing, const video::DeviceInfo &gone);

    // The parts of a device path "usb#vid_xxxx&pid_yyyy#<bus info>#<node>".
    static QString ids(const video::DeviceInfo &device);
    static QString busPath(const video::DeviceInfo &device);
};
