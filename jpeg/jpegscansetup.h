#pragma once

#include "huffmanskiptable.h"

#include <QByteArray>
#include <QSize>
#include <QVector>

#include <array>
#include <memory>

// What a DC-only decoder needs to know before a baseline JPEG's first scan: the frame
// (8-bit samples, one or three components with sampling factors 1 or 2), each
// component's DC quantizer and Huffman tables, the restart interval, and where the
// scan's entropy-coded data starts. Anything else — progressive, lossless or arithmetic
// coding, other precisions, four components, RGB or an Adobe transform other than
// YCbCr, a first scan without every component, a height given only after the scan —
// leaves it invalid. Outside input: every length is checked against the bytes.
class JpegScanSetup
{
public:
    struct Component
    {
        int id = 0;
        int h = 1, v = 1;      // sampling factors
        int quantizer = 0;     // the DC coefficient's
        int dcTable = 0, acTable = 0; // indices into tables
    };

    static JpegScanSetup read(const QByteArray &data);

    bool isValid() const { return scanStart > 0; }

    QSize size;
    QVector<Component> components; // in the frame's order: Y, Cb, Cr
    QVector<int> scanOrder;        // indices into components, as the scan interleaves them
    int restartInterval = 0;       // MCUs; 0: no restarts
    int scanStart = 0;             // offset of the entropy-coded data; 0 when invalid
    std::shared_ptr<const std::array<HuffmanSkipTable, 8>> tables; // DC 0–3, AC 4–7
};
