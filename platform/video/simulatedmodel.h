#pragma once

#include "videotypes.h"

#include <QVector>

namespace video {

// What a simulated camera model is: its names, ids and sizes.
struct SimulatedModel
{
    QString id;           // as named in TOLVANE_SIMULATED_DEVICES
    QString friendlyName;
    QString vid, pid;     // lower-case hex, as sysfs shows them
    QVector<QSize> sizes; // offered in MJPEG and YUYV alike, largest first

    // The model of that id; false for an unknown id.
    static bool find(const QString &id, SimulatedModel *out);
    // Frames per second at a size: the larger sizes run slower, like the real camera.
    static int framesPerSecond(const QSize &size);
};

} // namespace video
