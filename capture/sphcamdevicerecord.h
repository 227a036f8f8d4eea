#pragma once

#include <QString>

#include <cstring>

// One device of the vendor camera library: 1040 bytes the library fills and reads back.
// Bytes 16 onward begin with the device's name, NUL-terminated; the rest belongs to the
// library and is passed back unchanged.
struct SPHCamDeviceRecord
{
    static constexpr int Size = 1040;
    static constexpr int NameOffset = 16;

    unsigned char bytes[Size];

    void clear() { std::memset(bytes, 0, Size); }
    QString name() const
    {
        const char *p = reinterpret_cast<const char *>(bytes + NameOffset);
        return QString::fromLocal8Bit(p, int(strnlen(p, Size - NameOffset)));
    }
};
static_assert(sizeof(SPHCamDeviceRecord) == SPHCamDeviceRecord::Size, "the library's layout");
