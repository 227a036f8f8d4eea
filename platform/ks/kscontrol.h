#pragma once

#include <QByteArray>

namespace ks {

// A filter's kernel-streaming control: one property call, the same buffer serving as
// property and data, in and out (set GUID, property id, get/set flags, then payload).
class KsControl
{
public:
    virtual ~KsControl() = default;
    // False when the filter refused the call.
    virtual bool property(QByteArray *buffer) = 0;
};

} // namespace ks
