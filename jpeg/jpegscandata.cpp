/*
 * Copies a scan from the file into one vector in a single pass, jumping from 0xFF to 0xFF. What
 * follows the 0xFF decides: zero makes it data, a restart marker closes an interval, another
 * marker ends the scan. Intervals hold offsets rather than pointers.
 */
#include "jpegscandata.h"

#include <cstring>

namespace {
const uchar Marker = 0xFF, FirstRestart = 0xD0, LastRestart = 0xD7;
}

JpegScanData::JpegScanData(const QByteArray &file, int scanStart)
{
    const auto *at = reinterpret_cast<const uchar *>(file.constData()) + scanStart;
    const auto *end = reinterpret_cast<const uchar *>(file.constData()) + file.size();
    // Removing stuffing only shrinks the data, so this one reservation covers the padding too.
    clean.reserve(size_t(end - at) + Slack);
    Interval interval;
    for (;;) {
        const auto *marker = static_cast<const uchar *>(std::memchr(at, Marker, size_t(end - at)));
        const auto *runEnd = marker ? marker : end;
        clean.insert(clean.end(), at, runEnd);
        if (!marker)
            break; // the file ends inside the scan
        at = marker + 1;
        if (at < end && *at == 0) { // a stuffed 0xFF data byte
            clean.push_back(Marker);
            ++at;
            continue;
        }
        while (at < end && *at == Marker) // fill bytes before a marker
            ++at;
        if (at == end || *at < FirstRestart || *at > LastRestart)
            break; // the scan's end
        interval.length = int(clean.size()) - interval.begin;
        cuts.push_back(interval);
        interval.begin = int(clean.size());
        interval.marker = *at - FirstRestart;
        ++at;
    }
    // Closed before the padding is added, so the length counts data only.
    interval.length = int(clean.size()) - interval.begin;
    cuts.push_back(interval);
    clean.resize(clean.size() + Slack, 0);
}
