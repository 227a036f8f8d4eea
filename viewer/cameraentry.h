#pragma once

#include <QString>

// An entry of the secondary-camera list: the device's friendly name, "_" and the device
// index as two digits ("USB Camera_01" is device 1). Whoever opens the chosen entry
// takes the index back from its last two characters.
QString cameraEntry(const QString &name, int index);
// The device index of an entry; -1 when its last two characters are not digits.
int cameraEntryIndex(const QString &entry);
