#pragma once

#include "huffmanskiptable.h"

#include <array>

// The start of a block under one pair of DC and AC tables, looked up in one go: the DC
// code's length and magnitude, and — when the whole block lies within the lookup, as
// for most blocks of a page's blank paper and of chroma (a DC code, perhaps an AC code
// or two, the end of block) — the block's bits, so that such a block costs one lookup.
class JpegBlockStart
{
public:
    struct Entry
    {
        quint8 code = 0;  // the DC code's length << 4 | its magnitude's bits; 0: no short code
        quint8 block = 0; // all of the block's bits when it ends within the lookup; else 0
        int codeBits() const { return code >> 4; }
        int magnitude() const { return code & 15; }
    };

    JpegBlockStart(const HuffmanSkipTable &dc, const HuffmanSkipTable &ac);

    const Entry &lookup(quint64 bits) const { return entries[HuffmanSkipTable::index(bits)]; }

private:
    std::array<Entry, 1 << HuffmanSkipTable::LookupBits> entries{};
};
