#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>

// Where the fast-capture window goes and how its view scales: the picture at one sixth,
// in the bottom-right region of the available desktop area, computed once at start-up.
struct FastCaptureGeometry
{
    // A picture too small to give a window of at least one pixel (no camera: an empty
    // scene) is laid out as if it were a frame of this size, the document camera's full
    // size, so the window keeps its usual size and place and nothing divides by zero.
    static const QSize FallbackPicture;

    QRect view;   // in the window
    QRect window; // its inside, on the desktop, counted from (0, 0) of the available area's size
    double xscale = 1.0;
    double yscale = 1.0;

    // `picture`: the scene rectangle's size (the capture size); `available`: the size of
    // the primary screen's available area.
    static FastCaptureGeometry compute(const QSizeF &picture, const QSize &available);
};
