/*
 * Derives the window's place and scale from the picture and desktop sizes: 2592 x 1944 on 1920 x
 * 1040 gives a 432 x 324 window at (1480, 548).
 */
#include "fastcapturegeometry.h"

namespace {
const int Divisor = 6;
const int RightGap = 8;
const int BottomGap = 168;
} // namespace

const QSize FastCaptureGeometry::FallbackPicture(2592, 1944);

FastCaptureGeometry FastCaptureGeometry::compute(const QSizeF &picture, const QSize &available)
{
    QSizeF source = picture;
    // Tests the truncated size: a side of 5 gives 0 and selects the fallback.
    if (int(source.width() / Divisor) < 1 || int(source.height() / Divisor) < 1)
        source = FallbackPicture;
    const double w = source.width() / Divisor;
    const double h = source.height() / Divisor;
    FastCaptureGeometry g;
    g.view = QRect(0, 0, int(w), int(h));
    // Counted from (0, 0), not from the area's own corner; truncated after subtracting.
    g.window = QRect(int(available.width() - w - RightGap), int(available.height() - h - BottomGap),
                     int(w), int(h));
    // Uses the truncated view, not the divisor: width 1000 gives 166 pixels and scale 0.166, so
    // the picture fits exactly.
    g.xscale = g.view.width() / source.width();
    g.yscale = g.view.height() / source.height();
    return g;
}
