#pragma once

#include <QByteArray>

#include <vector>

// A scan's entropy-coded data as plain bits: the stuffed zero byte after each 0xFF
// removed, cut at its restart markers into intervals, and ending at the first other
// marker or at the end of the file. Zero bytes follow the last interval, so that a
// reader may load whole words beyond any interval's end without a check per load; it
// checks once per MCU whether it went past the interval instead.
class JpegScanData
{
public:
    // Zero bytes after the data: more than one MCU's worst case of bits (10 blocks of a
    // DC and 63 AC codes of at most 26 bits each), plus a word.
    static constexpr int Slack = 4096;

    struct Interval
    {
        int begin = 0;  // into bytes()
        int length = 0; // in bytes
        int marker = -1; // the restart marker's number (0–7) that began it; -1 for the first
    };

    JpegScanData(const QByteArray &file, int scanStart);

    const uchar *bytes() const { return clean.data(); }
    const std::vector<Interval> &intervals() const { return cuts; }

private:
    std::vector<uchar> clean;
    std::vector<Interval> cuts;
};
