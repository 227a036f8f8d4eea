#pragma once

#include <QtGlobal>

// One chip-register access: register number, length (1, 2 or 4 bytes) and the value,
// least significant byte first; only `length` bytes of it are meaningful.
struct RegisterCommand
{
    quint8 reg = 0;
    quint8 length = 1;
    quint8 value[4] = {0, 0, 0, 0};

    static bool validLength(int length) { return length == 1 || length == 2 || length == 4; }

    quint32 word() const
    {
        return quint32(value[0]) | quint32(value[1]) << 8 | quint32(value[2]) << 16
               | quint32(value[3]) << 24;
    }
    void setWord(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            value[i] = quint8(v >> (8 * i));
    }
};
