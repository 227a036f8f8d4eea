#pragma once

#include "huffmanskiptable.h"

#include <array>

// The start of a block under one pair of DC and AC tables, looked up in one go: the DC
// code's length and magnitude, and — when the block's first AC code is its end, as for
// most blocks of a page's blank paper and of chroma — the whole block's bits, so that
// such a block costs a single lookup.
class JpegBlockStart
{
public:
    struct Entry
    {
        quint8 code = 0;  // the DC code's length << 4 | its magnitude's bits; 0: no short code
        quint8 block = 0; // all of the block's bits when it ends at once within the lookup; else 0
        int codeBits() const { return code >> 4; }
        int magnitude() const { return code & 15; }
    };

    JpegBlockStart(const HuffmanSkipTable &dc, const HuffmanSkipTable &ac);

    const Entry &lookup(quint64 bits) const { return entries[HuffmanSkipTable::index(bits)]; }

private:
    std::array<Entry, 1 << HuffmanSkipTable::LookupBits> entries{};
};
