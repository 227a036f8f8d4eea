#pragma once

#include <QImage>
#include <QRectF>

class InkLayer;

// A frame stretched, nearest pixel, over a rectangle of a raster picture, written row by
// row with each row's ink blended right after it, while the row is still in the cache.
// Samples the pixel the raster engine's own scaled drawImage samples, so the picture
// is the same whichever draws it.
class ScaledRows
{
public:
    // `target` is the frame's rectangle in `device` pixels; only `clip` is written.
    // `inkOrigin` is where the layer's (0, 0) lies in the device.
    static void draw(const QImage &frame, const QRectF &target, QImage &device, const QRect &clip,
                     const InkLayer &ink, const QPoint &inkOrigin);
};
