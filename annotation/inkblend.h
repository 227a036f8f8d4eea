#pragma once

#include <QtGlobal>

// The pixel work of laying kept ink on a row: source over for premultiplied pixels with
// the raster engine's own rounding (so ink looks as it did when Qt laid it on), and one
// colour through a bit mask. Eight pixels at a time where the processor has AVX2, four
// with SSE2, chosen once at start.
class InkBlend
{
public:
    static void sourceOver(quint32 *dst, const quint32 *src, int n);
    // colour wherever bit i of the mask (eight pixels a byte) is set, for i in [0, length).
    static void paintMasked(quint32 *dst, const quint8 *mask, int length, quint32 colour);
    // The same for a run starting at row[runX], cut to the row's pixels [a, b).
    static void paintMaskedPart(quint32 *row, const quint8 *mask, int runX, int a, int b, quint32 colour);
};
