#pragma once

#include <QtEndian>
#include <QtGlobal>

#include <cstring>

// The bits of one restart interval of a scan (see JpegScanData: destuffed, with zero
// bytes after it), most significant first, through a 64-bit window refilled without a
// branch: the window is topped up to at least 56 bits from an unaligned load every time.
// Reads past the interval give what follows it; the caller asks once per MCU whether
// the bits it used still lay inside. All inline, and never handed out by address, so
// that the compiler keeps it in registers through the decoder's loop.
class JpegBitReader
{
public:
    JpegBitReader(const uchar *begin, int length) : begin(begin), at(begin), bits(qint64(length) * 8) {}

    // At least 56 bits in the window.
    void refill()
    {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        window |= qFromBigEndian(word) >> count;
        at += (63 - count) >> 3;
        count |= 56;
    }
    // The next 64 bits, left-aligned; at least 56 of them meaningful after a refill.
    quint64 peek() const { return window; }
    void drop(int n)
    {
        window <<= n;
        count -= n;
    }
    // The bits used so far.
    qint64 position() const { return qint64(at - begin) * 8 - count; }
    bool overrun() const { return position() > bits; }
    // Only the last byte's fill bits left.
    bool atEnd() const { return !overrun() && bits - position() < 8; }

private:
    const uchar *begin;
    const uchar *at;
    qint64 bits;
    quint64 window = 0;
    int count = 0; // meaningful bits in window
};
