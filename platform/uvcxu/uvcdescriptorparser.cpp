/*
 * Walks the descriptors from one length byte to the next, and uses a flag to count entities only
 * between the chosen VideoControl interface and the next interface descriptor. The raw GUID it
 * copies out can then be turned into a QUuid by guid().
 */
#include "uvcdescriptorparser.h"

namespace uvcxu {

namespace {
const quint8 InterfaceDescriptor = 0x04;
const quint8 ClassSpecificInterface = 0x24;
const quint8 VideoClass = 0x0E;
const quint8 VideoControlSubclass = 0x01;
// VideoControl descriptor subtypes: the entities are 2..7 (input and output terminal,
// selector, processing, extension and encoding unit).
const quint8 FirstEntitySubtype = 0x02;
const quint8 LastEntitySubtype = 0x07;
const quint8 ExtensionUnitSubtype = 0x06;
const int ExtensionUnitMinLength = 24;
const int GuidOffset = 4;
const int GuidSize = 16;
} // namespace

QUuid UvcDescriptorParser::guid(const QByteArray &b)
{
    if (b.size() != GuidSize)
        return QUuid();
    auto at = [&](int i) { return quint8(b[i]); };
    // Bytes 0x78, 0x56, 0x34, 0x12 give a first field of 0x12345678. The cast before the shift by
    // 24 keeps a top byte of 0x80 or more out of the int sign bit.
    return QUuid(at(0) | at(1) << 8 | at(2) << 16 | quint32(at(3)) << 24, quint16(at(4) | at(5) << 8),
                 quint16(at(6) | at(7) << 8), at(8), at(9), at(10), at(11), at(12), at(13), at(14), at(15));
}

UvcDescriptorParser::Topology UvcDescriptorParser::parse(const QByteArray &d, int interfaceNumber)
{
    Topology t;
    bool inside = false;
    int pos = 0;
    while (pos < d.size()) {
        if (d.size() - pos < 2)
            return Topology();
        const int length = quint8(d[pos]);
        const quint8 type = quint8(d[pos + 1]);
        // A length of 0 would keep the walk in place forever, and one past the end would read
        // outside the buffer.
        if (length < 2 || length > d.size() - pos)
            return Topology(); // malformed or cut short before the interface ended
        if (type == InterfaceDescriptor && length >= 9) {
            // What follows is not examined, so damage after this point does not empty the result.
            if (inside)
                break; // past the chosen VideoControl interface
            const bool videoControl = quint8(d[pos + 5]) == VideoClass
                                      && quint8(d[pos + 6]) == VideoControlSubclass;
            inside = videoControl && (interfaceNumber < 0 || quint8(d[pos + 2]) == interfaceNumber);
            t.foundVideoControl = t.foundVideoControl || inside;
        } else if (inside && type == ClassSpecificInterface && length >= 4) {
            const quint8 subtype = quint8(d[pos + 2]);
            if (subtype >= FirstEntitySubtype && subtype <= LastEntitySubtype)
                ++t.entityCount;
            // The first long enough unit wins, since the id is -1 only until then. A shorter one
            // still counts as an entity but gives no id.
            if (subtype == ExtensionUnitSubtype && t.extensionUnitId < 0
                && length >= ExtensionUnitMinLength) {
                t.extensionUnitId = quint8(d[pos + 3]);
                t.extensionUnitGuid = d.mid(pos + GuidOffset, GuidSize);
            }
        }
        pos += length;
    }
    return t;
}

} // namespace uvcxu
