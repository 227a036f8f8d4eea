#pragma once

#include "extensionunit.h"

#include <QString>

#include <memory>

namespace uvcxu {

// An extension unit through the uvcvideo driver: UVCIOC_CTRL_QUERY on the camera's video
// node. The driver bounds each control transfer by its USB time-out.
class UvcExtensionUnit : public ExtensionUnit
{
public:
    // Null when the node cannot be opened (absent, or no permission: see the udev rule).
    static std::unique_ptr<UvcExtensionUnit> open(const QString &node, quint8 unitId);
    ~UvcExtensionUnit() override;

    // Present when the unit answers an info request for its first control.
    bool probe(bool *present) override;
    bool controlLength(quint8 selector, int *length) override;
    bool setControl(quint8 selector, const QByteArray &bytes) override;
    bool getControl(quint8 selector, int length, QByteArray *out) override;
    void close() override;

private:
    UvcExtensionUnit(int fd, quint8 unitId);
    bool query(quint8 selector, quint8 request, quint8 *data, quint16 size);

    int m_fd;
    quint8 m_unitId;
};

} // namespace uvcxu
