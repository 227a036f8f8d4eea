#pragma once

#include <QByteArray>
#include <QVector>

namespace hid {

// Reads a HID report descriptor as far as discovery needs it: which report IDs carry
// Feature items. Walks the short and long items, following Report ID and Push/Pop of the
// global state; never reads past the end of the bytes it is given.
class HidDescriptorParser
{
public:
    // The feature report IDs in the order they first appear (0 when a Feature item
    // comes before any Report ID: the device numbers no reports). False, with `ids`
    // empty, when the descriptor is truncated or malformed: such a device is taken to
    // offer nothing.
    static bool featureReportIds(const QByteArray &descriptor, QVector<quint8> *ids);
};

} // namespace hid
