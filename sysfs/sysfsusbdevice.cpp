/*
 * Walks up from the real folder behind a class node's device link, at most four folders, and takes
 * both ids from the first folder whose idVendor reads as a hex number.
 */
#include "sysfsusbdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Node, interface, USB device: a hidraw node adds its HID device. Hubs sit above.
const int MaxLevels = 4;

quint16 readHexId(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    // toUInt() overwrites ok, so an empty or non-hex file fails like a missing one.
    return *ok ? quint16(f.read(16).trimmed().toUInt(ok, 16)) : 0;
}
} // namespace

SysfsUsbDevice SysfsUsbDevice::of(const QString &classNode)
{
    SysfsUsbDevice usb;
    QString dir = QFileInfo(classNode + QStringLiteral("/device")).canonicalFilePath();
    for (int level = 0; level < MaxLevels && !dir.isEmpty() && dir != QLatin1String("/"); ++level) {
        bool vendorOk = false, productOk = false;
        const quint16 vendor = readHexId(dir + QStringLiteral("/idVendor"), &vendorOk);
        if (vendorOk) {
            const quint16 product = readHexId(dir + QStringLiteral("/idProduct"), &productOk);
            // A vendor without a readable product ends the walk with an invalid device.
            if (!productOk)
                return usb;
            usb.path = dir;
            usb.vendorId = vendor;
            usb.productId = product;
            return usb;
        }
        dir = QFileInfo(dir).path();
    }
    return usb;
}
