/*
 * Lays out and reads property buffers at fixed offsets, independent of the host's byte order.
 * make() writes the header, then setWord() and setBytes() fill in the payload.
 */
#include "kspropertybuffer.h"

#include <QUuid>

// For {85548EFB-86C8-4E57-B2FA-802B1B86C2AA} the result is FB 8E 54 85 C8 86 57 4E B2 FA 80 2B 1B
// 86 C2 AA. Text that does not parse gives 16 zero bytes.
QByteArray KsPropertyBuffer::guidBytes(const char *guid)
{
    const QUuid u = QUuid::fromString(QLatin1String(guid));
    QByteArray b(16, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(u.data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        b[4 + i] = char(u.data2 >> (8 * i));
        b[6 + i] = char(u.data3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        b[8 + i] = char(u.data4[i]);
    return b;
}

QByteArray KsPropertyBuffer::make(const char *setGuid, quint32 id, quint32 flags, int size)
{
    QByteArray b(size, '\0');
    b.replace(0, 16, guidBytes(setGuid));
    setWord(&b, 16, id);
    setWord(&b, 20, flags);
    return b;
}

void KsPropertyBuffer::setWord(QByteArray *buffer, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*buffer)[offset + i] = char(value >> (8 * i));
}

quint32 KsPropertyBuffer::word(const QByteArray &buffer, int offset)
{
    quint32 v = 0;
    // The cast to quint8 comes first: a signed char of 0xFF would otherwise spread ones over the
    // higher bytes.
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(buffer[offset + i])) << (8 * i);
    return v;
}

void KsPropertyBuffer::setBytes(QByteArray *buffer, const QByteArray &bytes)
{
    // Bytes that do not fit are cut off, 68 being the limit in a long buffer, so callers check the
    // length themselves.
    const int n = qMin(bytes.size(), buffer->size() - BytesOffset);
    buffer->replace(BytesOffset, n, bytes.left(n));
}
