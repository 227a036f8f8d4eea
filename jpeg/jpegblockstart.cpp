#include "jpegblockstart.h"

JpegBlockStart::JpegBlockStart(const HuffmanSkipTable &dc, const HuffmanSkipTable &ac)
{
    const int lookup = HuffmanSkipTable::LookupBits;
    for (quint32 index = 0; index < entries.size(); ++index) {
        quint8 magnitude = 0;
        const int length = dc.codeAt(index, lookup, magnitude);
        if (length == 0)
            continue;
        Entry &entry = entries[index];
        entry.code = quint8(length << 4 | magnitude);
        const int available = lookup - length - magnitude;
        quint8 first = 0xFF;
        if (available > 0) {
            const int acLength = ac.codeAt(index & ((1u << available) - 1), available, first);
            if (acLength > 0 && first == 0x00) // the end of block
                entry.block = quint8(length + magnitude + acLength);
        }
    }
}
