#pragma once

#include <QtGlobal>

#include <array>

// One Huffman table of a baseline JPEG, built for a decoder that needs the DC
// coefficients only. Lookups over the next LookupBits bits of the stream give a code and
// what follows it at once: for a DC code its length and its symbol (how many magnitude
// bits follow); for an AC code the bits to drop — code and magnitude together, as the
// value itself is never needed — and how far the coefficient index moves. For AC codes
// a second lookup does the same for every whole code and magnitude the lookup's bits
// hold, so that short codes are skipped several at a time. Codes longer than the lookup
// are found the canonical way, one length at a time.
class HuffmanSkipTable
{
public:
    static constexpr int LookupBits = 11;
    // The most bits a run of codes takes: the last code's magnitude may run past the
    // lookup.
    static constexpr int MaxRunBits = 18;

    // An AC step for the end of the block (the rest of it is zero).
    static constexpr quint8 EndOfBlock = 0x80;

    struct Entry
    {
        quint8 bits = 0;  // 0: no code of at most LookupBits bits starts here
        quint8 value = 0; // DC: magnitude bits; AC: run + 1, 16 for sixteen zeros, or EndOfBlock
    };
    // AC: the codes that lie whole within the lookup, the last possibly an end of block:
    // their bits, and their steps added up (with EndOfBlock set when one ends it). When
    // none does, 0 bits and a step that leaves any block.
    struct Run
    {
        quint8 bits = 0;
        quint8 step = 64;
    };

    // From a DHT segment's 16 code counts and its symbols; false when they do not make a
    // Huffman table for 8-bit samples: more codes than a length can hold, more symbols
    // than given, a DC magnitude beyond 11 bits, an AC magnitude beyond 10 or a run of
    // zeros with no value after it other than the end of block and sixteen zeros.
    bool build(const quint8 *counts, const quint8 *symbols, int symbolCount, bool ac);
    bool isValid() const { return valid; }

    // bits: the stream's next 64 bits, left-aligned.
    const Entry &lookup(quint64 bits) const { return entries[index(bits)]; }
    const Run &run(quint64 bits) const { return runs[index(bits)]; }
    static int index(quint64 bits) { return int(bits >> (64 - LookupBits)); }

    // Where lookup() has no entry: the entry for the longer code at the top of bits (at
    // least 16 of them real); bits 0 when there is no such code.
    Entry slow(quint64 bits) const;

    // The code at the top of the low available bits of bits: its length (0 when no code
    // lies whole within them) and its symbol.
    int codeAt(quint32 bits, int available, quint8 &symbol) const;

private:
    bool entryFor(int codeLength, quint8 symbol, Entry &entry) const;
    void addRuns();

    std::array<Entry, 1 << LookupBits> entries{};
    std::array<Run, 1 << LookupBits> runs{};
    std::array<qint32, 17> maxCode{}; // per length, the largest code; -1 when none
    std::array<qint32, 17> offset{};  // per length, symbol index minus first code
    std::array<quint8, 256> symbols{};
    bool ac = false;
    bool valid = false;
};
