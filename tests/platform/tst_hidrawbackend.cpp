// hidraw discovery against a sysfs tree made in a temporary folder: node order, report
// IDs from each descriptor, a walk that fails on an unreadable descriptor, and nodes that
// cannot be opened or refuse feature reports.
#include "platform/hid/hidrawbackend.h"
#include "device/hidtransport.h"

#include <QtTest>

#include <unistd.h>

using hid::HidrawBackend;

namespace {
QByteArray bridgeDescriptor(quint8 a, quint8 b)
{
    QByteArray d = QByteArray::fromHex("0600ff 0901 a101 7508");
    for (quint8 id : {a, b})
        d += QByteArray::fromHex("85") + char(id) + QByteArray::fromHex("9504 0902 b102");
    return d + QByteArray::fromHex("c0");
}
} // namespace

class TestHidrawBackend : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString sysfs, dev;

    // A node whose device folder says it is the document camera's.
    void addNode(int n, const QByteArray *descriptor)
    {
        const QString node = QStringLiteral("%1/hidraw%2/device").arg(sysfs).arg(n);
        QVERIFY(QDir().mkpath(node));
        if (descriptor)
            write(node + QStringLiteral("/report_descriptor"), *descriptor);
        write(node + QStringLiteral("/uevent"), "DRIVER=hid-generic\nHID_ID=0003:0000EB1A:00002581\n");
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        sysfs = dir.path() + QStringLiteral("/sys/class/hidraw");
        dev = dir.path() + QStringLiteral("/dev");
        QDir(dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(sysfs));
        QVERIFY(QDir().mkpath(dev));
    }

    void interfacesInNumericOrder()
    {
        const QByteArray only87 = bridgeDescriptor(0x87, 0x01);
        const QByteArray both = bridgeDescriptor(0x93, 0x87);
        const QByteArray broken = both.left(both.size() - 3);
        addNode(10, &both);
        addNode(2, &only87);
        addNode(3, &broken);
        QVERIFY(QDir().mkpath(sysfs + QStringLiteral("/hidrawx/device"))); // not a node
        HidrawBackend backend(sysfs, dev);
        QVector<hid::HidInterfaceInfo> list;
        QVERIFY(backend.interfaces(&list));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].path, dev + QStringLiteral("/hidraw2"));
        QCOMPARE(list[0].featureReportIds, (QVector<quint8>{0x87, 0x01}));
        QCOMPARE(list[1].featureReportIds, QVector<quint8>{}); // malformed offers nothing
        QCOMPARE(list[2].path, dev + QStringLiteral("/hidraw10"));
        QCOMPARE(list[2].featureReportIds, (QVector<quint8>{0x93, 0x87}));
    }

    // As sysfs lays it out: hidrawN/device links to the HID device, below the USB
    // interface, below the USB device with its ids. The ids come from the HID layer's
    // uevent; the USB device is what the camera's video node leads to as well.
    void idsAndUsbDevice()
    {
        const QString usb = dir.path() + QStringLiteral("/sys/devices/pci0000:00/usb1/1-3");
        const QString hidDevice = usb + QStringLiteral("/1-3:1.2/0003:EB1A:2581.0004");
        const QString other = dir.path() + QStringLiteral("/sys/devices/virtual/misc/uhid/0003:046D:C52B.0001");
        const QByteArray both = bridgeDescriptor(0x87, 0x93);
        for (const QString &d : {hidDevice, other}) {
            QVERIFY(QDir().mkpath(d));
            write(d + QStringLiteral("/report_descriptor"), both);
        }
        write(usb + QStringLiteral("/idVendor"), "eb1a\n");
        write(usb + QStringLiteral("/idProduct"), "2581\n");
        write(hidDevice + QStringLiteral("/uevent"), "DRIVER=hid-generic\nHID_ID=0003:0000EB1A:00002581\nHID_NAME=Cam\n");
        write(other + QStringLiteral("/uevent"), "HID_ID=0003:0000046D:0000C52B\n");
        for (const QString &n : {QStringLiteral("hidraw0"), QStringLiteral("hidraw1")})
            QVERIFY(QDir().mkpath(sysfs + '/' + n));
        QVERIFY(QFile::link(hidDevice, sysfs + QStringLiteral("/hidraw0/device")));
        QVERIFY(QFile::link(other, sysfs + QStringLiteral("/hidraw1/device")));

        HidrawBackend backend(sysfs, dev);
        QVector<hid::HidInterfaceInfo> list;
        QVERIFY(backend.interfaces(&list));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].vendorId, quint16(0xEB1A));
        QCOMPARE(list[0].productId, quint16(0x2581));
        QCOMPARE(list[0].usbDevice, QFileInfo(usb).canonicalFilePath());
        QCOMPARE(list[1].vendorId, quint16(0x046D));
        QCOMPARE(list[1].productId, quint16(0xC52B));
        QCOMPARE(list[1].usbDevice, QString()); // on no USB device
    }

    void unreadableDescriptorFailsTheWalk()
    {
        const QByteArray both = bridgeDescriptor(0x87, 0x93);
        addNode(0, &both);
        addNode(1, nullptr); // vanished between listing and reading
        HidrawBackend backend(sysfs, dev);
        QVector<hid::HidInterfaceInfo> list;
        QVERIFY(!backend.interfaces(&list));
        QVERIFY(!HidTransport::discover(backend));
    }

    void nodesThatCannotBeOpened()
    {
        HidrawBackend backend(sysfs, dev);
        QVERIFY(!backend.open(dev + QStringLiteral("/hidraw7")));
        QFile node(dev + QStringLiteral("/hidraw8"));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        node.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // root opens any node: ask as an ordinary user would
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::seteuid(65534), 0);
        const bool opened = backend.open(node.fileName()) != nullptr;
        if (root)
            QCOMPARE(::seteuid(0), 0);
        QVERIFY(!opened);
    }

    void nodeRefusingFeatureReportsFailsTransfers()
    {
        // a file where the node should be: it opens, but every feature ioctl fails
        const QByteArray both = bridgeDescriptor(0x87, 0x93);
        addNode(4, &both);
        QFile node(dev + QStringLiteral("/hidraw4"));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        HidrawBackend backend(sysfs, dev);
        std::unique_ptr<hid::HidDevice> device = backend.open(node.fileName());
        QVERIFY(device);
        QByteArray report(41, '\0');
        report[0] = char(0x93);
        QVERIFY(!device->setFeature(QByteArray::fromHex("8700000000")));
        QVERIFY(!device->getFeature(&report));

        std::unique_ptr<HidTransport> transport = HidTransport::discover(backend);
        QVERIFY(transport);
        RegisterCommand cmd;
        QVERIFY(!transport->readRegister(&cmd));
    }
};

QTEST_APPLESS_MAIN(TestHidrawBackend)
#include "tst_hidrawbackend.moc"
