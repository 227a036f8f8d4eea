#pragma once

#include <QByteArray>

// The buffer of one kernel-streaming property call, property and data in one: the set
// GUID (bytes 0-15, in the platform's GUID layout), the property id (16), the flags
// (20: 1 get, 2 set), payload words at 24, 28, 32 and payload bytes from 36. All words
// little-endian.
class KsPropertyBuffer
{
public:
    static constexpr quint32 Get = 1;
    static constexpr quint32 Set = 2;
    static constexpr int ShortSize = 32;
    static constexpr int LongSize = 104;
    static constexpr int BytesOffset = 36;
    static constexpr int MaxBytes = LongSize - BytesOffset;

    // "{85548EFB-86C8-4E57-B2FA-802B1B86C2AA}" form.
    static QByteArray make(const char *setGuid, quint32 id, quint32 flags, int size);
    static void setWord(QByteArray *buffer, int offset, quint32 value);
    static quint32 word(const QByteArray &buffer, int offset);
    static void setBytes(QByteArray *buffer, const QByteArray &bytes);
    // The set GUID's 16 bytes: first three fields little-endian, the last eight as written.
    static QByteArray guidBytes(const char *guid);
};
