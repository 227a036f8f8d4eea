#include "jpegblockstart.h"

JpegBlockStart::JpegBlockStart(const HuffmanSkipTable &dc, const HuffmanSkipTable &ac)
{
    const int lookup = HuffmanSkipTable::LookupBits;
    for (quint32 index = 0; index < entries.size(); ++index) {
        quint8 magnitude = 0;
        const int length = dc.codeAt(index, lookup, magnitude);
        if (length == 0)
            continue; // a longer code, or none
        Entry &entry = entries[index];
        entry.code = quint8(length << 4 | magnitude);
        // The AC codes after it, as long as they lie whole within the lookup: a block
        // that ends there is skipped at once.
        int used = length + magnitude;
        while (used < lookup) {
            const int available = lookup - used;
            quint8 symbol = 0;
            const int acLength = ac.codeAt(index & ((1u << available) - 1), available, symbol);
            const int size = symbol & 15;
            if (acLength == 0 || acLength + size > available)
                break;
            used += acLength + size;
            if (symbol == 0x00) { // the end of block
                entry.block = quint8(used);
                break;
            }
        }
    }
}
