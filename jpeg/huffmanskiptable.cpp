/*
 * Turns a JPEG table's code counts and symbols into direct lookups over the next 11 bits. build()
 * assigns the canonical codes length by length and fills the single-code entries together with the
 * arrays codeAt() and slow() search. For AC tables addRuns() then replays every possible index
 * through codeAt(), so it has to come after those arrays are complete.
 */
#include "huffmanskiptable.h"

namespace {
const int MaxDcMagnitude = 11, MaxAcMagnitude = 10;
}

// False for a symbol that 8-bit baseline data cannot hold.
bool HuffmanSkipTable::entryFor(int codeLength, quint8 symbol, Entry &entry) const
{
    if (!ac) {
        entry = Entry{quint8(codeLength), symbol};
        return symbol <= MaxDcMagnitude;
    }
    // High nibble: zeros before the value; low nibble: magnitude bits. Symbol 0x23 under a 4-bit
    // code gives 7 bits to drop and a step of 3.
    const int run = symbol >> 4, size = symbol & 15;
    if (size != 0) {
        entry = Entry{quint8(codeLength + size), quint8(run + 1)};
        return size <= MaxAcMagnitude;
    }
    entry = Entry{quint8(codeLength), run == 0 ? EndOfBlock : quint8(16)};
    return run == 0 || run == 15;
}

bool HuffmanSkipTable::build(const quint8 *counts, const quint8 *givenSymbols, int symbolCount, bool isAc)
{
    // Stays false on every early return, when the arrays may be half filled.
    valid = false;
    ac = isAc;
    entries.fill(Entry());
    runs.fill(Run());
    int total = 0;
    for (int i = 0; i < 16; ++i)
        total += counts[i];
    if (total > 256 || total > symbolCount)
        return false;
    qint32 code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        // With two codes of length 2 (00, 01), length 3 starts at code 4 and index 2: offset -2,
        // so code 5 finds symbol 3.
        offset[length] = index - code;
        maxCode[length] = n ? code + n - 1 : -1;
        for (int i = 0; i < n; ++i, ++index, ++code) {
            const quint8 symbol = givenSymbols[index];
            Entry entry;
            if (code >= 1 << length || !entryFor(length, symbol, entry))
                return false; // more codes than the length holds, or no symbol of ours
            symbols[index] = symbol;
            // Every index that begins with the code gets its entry: a 9-bit code fills 4.
            if (length <= LookupBits) {
                const int shift = LookupBits - length;
                for (int fill = 0; fill < 1 << shift; ++fill)
                    entries[(code << shift) | fill] = entry;
            }
        }
        code <<= 1;
    }
    if (ac)
        addRuns();
    valid = true;
    return true;
}

int HuffmanSkipTable::codeAt(quint32 bits, int available, quint8 &symbol) const
{
    // A longer code's prefix exceeds maxCode at each shorter length, so the first length that
    // passes is the right one.
    for (int length = 1; length <= available && length <= 16; ++length) {
        const qint32 code = qint32(bits >> (available - length));
        if (code <= maxCode[length]) {
            symbol = symbols[code + offset[length]];
            return length;
        }
    }
    return 0;
}

void HuffmanSkipTable::addRuns()
{
    for (quint32 index = 0; index < runs.size(); ++index) {
        int used = 0, step = 0;
        for (;;) {
            const int available = LookupBits - used;
            quint8 symbol = 0;
            const int length = codeAt(index & ((1u << available) - 1), available, symbol);
            Entry one;
            if (length == 0 || !entryFor(length, symbol, one))
                break;
            if (one.bits > available) {
                // A code within the lookup whose magnitude runs past it still counts: its
                // length alone says how much to drop.
                if (used + one.bits <= MaxRunBits && step + one.value < 64) {
                    used += one.bits;
                    step += one.value;
                }
                break;
            }
            used += one.bits;
            if (one.value == EndOfBlock) {
                step |= EndOfBlock;
                break;
            }
            step += one.value;
            if (step >= 64)
                break;
        }
        // A run reaching 64 keeps the default Run, whose step sends the decoder to single codes.
        if (used > 0 && (step & ~EndOfBlock) < 64)
            runs[index] = Run{quint8(used), quint8(step)};
    }
}

HuffmanSkipTable::Entry HuffmanSkipTable::slow(quint64 bits) const
{
    // Shorter codes already have their entries, so the search starts at 12 bits.
    for (int length = LookupBits + 1; length <= 16; ++length) {
        const qint32 code = qint32(bits >> (64 - length));
        if (code <= maxCode[length]) {
            Entry entry;
            entryFor(length, symbols[code + offset[length]], entry); // checked when built
            return entry;
        }
    }
    return Entry();
}
