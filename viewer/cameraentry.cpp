/*
 * Packs a device index into an entry's text and parses it back.
 */
#include "cameraentry.h"

QString cameraEntry(const QString &name, int index)
{
    return name + QString::asprintf("_%02d", index);
}

int cameraEntryIndex(const QString &entry)
{
    const QString digits = entry.right(2);
    // Size goes first: right(2) returns a shorter entry whole, leaving digits[1] out of range.
    if (digits.size() != 2 || !digits[0].isDigit() || !digits[1].isDigit())
        return -1;
    return digits.toInt();
}
