#pragma once

#include <QByteArray>

namespace uvcxu {

// The camera's extension unit, opened: its vendor controls by selector. Every call is
// one control transfer; false when the camera refused it or is gone.
class ExtensionUnit
{
public:
    virtual ~ExtensionUnit() = default;
    // Whether the bridge behind the unit answers; false when the question failed.
    virtual bool probe(bool *present) = 0;
    // The control's length in bytes, as the unit reports it (UVC GET_LEN). Every set and
    // get of the control must move exactly that many bytes: uvcvideo refuses any other
    // size with ENOBUFS.
    virtual bool controlLength(quint8 selector, int *length) = 0;
    virtual bool setControl(quint8 selector, const QByteArray &bytes) = 0;
    // Reads `length` bytes of the control into `out`.
    virtual bool getControl(quint8 selector, int length, QByteArray *out) = 0;
    virtual void close() = 0;
};

} // namespace uvcxu
