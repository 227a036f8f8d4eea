// The process-wide channel: which transport openChannel keeps, and what the register and
// I2C operations send through it, and how it waits for another process's lock.
#include "device/devicechannel.h"
#include "fakedevice.h"
#include "lockholderprocess.h"
#include "platform/lock/namedmutex.h"

#include <QtTest>

// Drives the one process-wide DeviceChannel against fake HID, extension-unit, property-set and
// system sources, and compares what it returns and sends with exact expectations. A case fills the
// lists of one or more fakes, calls openChannel, then checks the result, the transport kind and
// the recorded calls. The three transport fakes write into one shared BridgeState, while the fake
// system keeps a log of its own. Because the channel outlives a case, init closes it, replaces the
// fakes and installs them again before the next one. Register and I2C cases start from
// useHidBridge, so their expected logs begin with their own first transfer.
Q_DECLARE_METATYPE(hid::HidInterfaceInfo)
Q_DECLARE_METATYPE(uvcxu::VideoInputInfo)

namespace {
// Gives the log entry of a 41-byte data report: the head in hex, then zeros up to the full length.
// "93060105" is 4 bytes, so 37 zeros follow. fromHex skips characters that are not hex digits,
// which is why a head may contain a blank.
QString data(const QString &head)
{
    QByteArray bytes = QByteArray::fromHex(head.toLatin1());
    bytes.append(QByteArray(41 - bytes.size(), '\0'));
    return QStringLiteral("set ") + fake::hex(bytes);
}
// Log entry of reading report 0x93 back, at the same 41 bytes that data() pads to.
const QString GetData = QStringLiteral("get 93 size 41");
} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name without it, and runs init
// before every row, so rows do not see each other's device lists or log.
class TestDeviceChannel : public QObject
{
    Q_OBJECT

private:
    // A member, so the folder with the lock file stays until the last case has run; QTemporaryDir
    // removes it when destroyed.
    QTemporaryDir runtimeDir;
    // Reached by pointer from hid, xu and ks. init assigns a new value into it, so its address
    // stays the same.
    fake::BridgeState state;
    fake::HidBackend hid;
    fake::XuBackend xu;
    fake::KsBackend ks;
    fake::System system;

    // Hands over the addresses of the fakes. What a case puts into hid.list or ks.answers after
    // init is therefore what openChannel sees.
    void install()
    {
        ChannelSources s;
        s.hid = &hid;
        s.extensionUnit = &xu;
        s.propertySets = &ks;
        s.system = &system;
        DeviceChannel::instance().setSources(s);
    }
    // Opens the channel on a single fake HID device, then empties the log so that traffic from
    // opening does not show in a case's expected sequence.
    void useHidBridge()
    {
        hid.list = {fake::docCamHid(QStringLiteral("/dev/hidraw0"))};
        QCOMPARE(openChannel(), 1);
        state.log.clear();
    }

private slots:
    void initTestCase()
    {
        // a lock of our own, whatever else runs on the machine
        QVERIFY(runtimeDir.isValid());
        // Has to happen before a channel is opened, because the path of the lock file is built
        // from this variable.
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }

    void init()
    {
        closeChannel(); // the previous case's transport logs its close into its own state
        state = fake::BridgeState();
        hid = fake::HidBackend();
        xu = fake::XuBackend();
        ks = fake::KsBackend();
        system = fake::System();
        // The assignments above replaced the backends together with their state pointers, so these
        // must be set again after them.
        hid.state = xu.state = ks.state = &state;
        install();
    }

    // The channel's instance is not owned by this object, so the pointers to its members are taken
    // out before they are destroyed.
    void cleanupTestCase() { DeviceChannel::instance().setSources(ChannelSources::defaults()); }

    // Reports 0x87 and 0x93 must come from the same device. Their order and further ids such as
    // 0x01 do not matter, and of several complete devices the first wins.
    void hidNeedsBothReportsOnOneDevice_data()
    {
        QTest::addColumn<QVector<QVector<quint8>>>("devices");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("split over two devices")
            << QVector<QVector<quint8>>{{0x87}, {0x93, 0x01}} << QString();
        QTest::newRow("the later device has both")
            << QVector<QVector<quint8>>{{0x87}, {0x93}, {0x01, 0x93, 0x87}} << "/dev/hidraw2";
        QTest::newRow("the first of two with both")
            << QVector<QVector<quint8>>{{0x87, 0x93}, {0x87, 0x93}} << "/dev/hidraw0";
        QTest::newRow("none") << QVector<QVector<quint8>>{} << QString();
    }
    void hidNeedsBothReportsOnOneDevice()
    {
        QFETCH(QVector<QVector<quint8>>, devices);
        QFETCH(QString, chosen);
        // Devices are numbered by their position in the row, so the third set of report ids
        // becomes /dev/hidraw2.
        for (int i = 0; i < devices.size(); ++i)
            hid.list.append(fake::docCamHid(QStringLiteral("/dev/hidraw%1").arg(i), devices[i]));
        QCOMPARE(openChannel(), chosen.isEmpty() ? 0 : 1);
        // Also shows that devices lacking a report are passed over without being opened: in the
        // second row only /dev/hidraw2 appears.
        QCOMPARE(hid.opened, chosen.isEmpty() ? QStringList() : QStringList{chosen});
        QCOMPARE(DeviceChannel::instance().transport(),
                 chosen.isEmpty() ? ChannelTransport::None : ChannelTransport::HidKind);
    }

    void hidFailuresFallThroughToTheExtensionUnit_data()
    {
        QTest::addColumn<bool>("walkFails");
        QTest::addColumn<bool>("openFails");
        QTest::newRow("an interface could not be read") << true << false;
        QTest::newRow("the chosen node cannot be opened") << false << true;
    }
    // Either the listing of HID devices fails or the chosen node refuses to open. In both cases
    // openChannel goes on to the next transport instead of returning 0.
    void hidFailuresFallThroughToTheExtensionUnit()
    {
        QFETCH(bool, walkFails);
        QFETCH(bool, openFails);
        hid.list = {fake::docCamHid(QStringLiteral("/dev/hidraw0")), fake::docCamHid(QStringLiteral("/dev/hidraw1"))};
        hid.walkFails = walkFails;
        if (openFails)
            hid.unopenable = QStringList{QStringLiteral("/dev/hidraw0")};
        // Arguments are the path, the number of nodes and the unit id. Nodes named in present are
        // those whose probe gets an answer.
        xu.list = {fake::docCamXu(QStringLiteral("/dev/video0"), 4, 3)};
        xu.present = QStringList{QStringLiteral("/dev/video0")};
        QCOMPARE(openChannel(), 1);
        QCOMPARE(DeviceChannel::instance().transport(), ChannelTransport::ExtensionUnitKind);
        // the second HID device is not tried: the first with both reports decides
        QVERIFY(!hid.opened.contains(QStringLiteral("/dev/hidraw1")));
    }

    // The count must be exactly four: with five nodes the camera is refused just as with three. A
    // unit id of -1 stands for a camera without an extension unit.
    void extensionUnitNeedsFourNodes_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("unitId");
        QTest::addColumn<bool>("taken");
        QTest::newRow("3 nodes") << 3 << 2 << false;
        QTest::newRow("4 nodes") << 4 << 2 << true;
        QTest::newRow("5 nodes") << 5 << 2 << false;
        QTest::newRow("4 nodes, no extension unit") << 4 << -1 << false;
    }
    void extensionUnitNeedsFourNodes()
    {
        QFETCH(int, nodes);
        QFETCH(int, unitId);
        QFETCH(bool, taken);
        xu.list = {fake::docCamXu(QStringLiteral("/dev/video0"), nodes, unitId)};
        xu.present = QStringList{QStringLiteral("/dev/video0")};
        QCOMPARE(openChannel(), taken ? 1 : 0);
        // A refused camera is not even opened, so its description alone decides and no probe goes
        // to it.
        QCOMPARE(xu.opened.size(), taken ? 1 : 0);
    }

    // Reports 0x87 and 0x93, four entities and an answering unit are not enough: another
    // device may have them too, and would get the bridge's register writes.
    void onlyTheDocumentCameraIsTaken_data()
    {
        QTest::addColumn<hid::HidInterfaceInfo>("hidNode");
        QTest::addColumn<uvcxu::VideoInputInfo>("xuNode");
        hid::HidInterfaceInfo otherHid = fake::docCamHid(QStringLiteral("/dev/hidraw0"));
        // Only this one field differs from a document camera that would be accepted, so the
        // refusal can have no other cause. The two video inputs below are built the same way.
        otherHid.vendorId = 0x046D;
        uvcxu::VideoInputInfo otherGuid = fake::docCamXu(QStringLiteral("/dev/video0"));
        otherGuid.extensionUnitGuid = QUuid(QStringLiteral("{28F54685-06FD-11D2-B27A-00A0C9223196}"));
        uvcxu::VideoInputInfo otherIds = fake::docCamXu(QStringLiteral("/dev/video0"));
        otherIds.productId = 0x2580;
        // Each row leaves the other transport's entry default-constructed. Its empty path tells
        // the case to add nothing to that list.
        QTest::newRow("HID device of other ids") << otherHid << uvcxu::VideoInputInfo();
        QTest::newRow("unit of another GUID") << hid::HidInterfaceInfo() << otherGuid;
        QTest::newRow("bridge unit on a camera of other ids") << hid::HidInterfaceInfo() << otherIds;
    }
    void onlyTheDocumentCameraIsTaken()
    {
        QFETCH(hid::HidInterfaceInfo, hidNode);
        QFETCH(uvcxu::VideoInputInfo, xuNode);
        if (!hidNode.path.isEmpty())
            hid.list = {hidNode};
        if (!xuNode.path.isEmpty())
            xu.list = {xuNode};
        // The node would answer a probe, so a refusal here comes from the GUID or the ids and not
        // from silence.
        xu.present = QStringList{QStringLiteral("/dev/video0")};
        QCOMPARE(openChannel(), 0);
        QVERIFY(hid.opened.isEmpty());
        QVERIFY(xu.opened.isEmpty());
    }

    // Two identical cameras: the channel follows the one on screen, on either transport.
    void pairedWithTheCameraOnScreen_data()
    {
        QTest::addColumn<bool>("overHid");
        QTest::newRow("HID") << true;
        QTest::newRow("extension unit") << false;
    }
    void pairedWithTheCameraOnScreen()
    {
        QFETCH(bool, overHid);
        // Paths of the two USB devices. The channel is paired by these, since the cameras are
        // otherwise alike.
        const QString first = QStringLiteral("/sys/devices/usb1/1-1"), second = QStringLiteral("/sys/devices/usb1/1-2");
        if (overHid) {
            hid.list = {fake::docCamHid(QStringLiteral("/dev/hidraw0"), {0x87, 0x93}, first),
                        fake::docCamHid(QStringLiteral("/dev/hidraw1"), {0x87, 0x93}, second)};
        } else {
            xu.list = {fake::docCamXu(QStringLiteral("/dev/video0"), 4, 2, first),
                       fake::docCamXu(QStringLiteral("/dev/video2"), 4, 2, second)};
            xu.present = QStringList{QStringLiteral("/dev/video0"), QStringLiteral("/dev/video2")};
        }
        // A reference and not a copy, so the checks below see nodes opened later.
        const QStringList &opened = overHid ? hid.opened : xu.opened;
        const QString firstNode = overHid ? "/dev/hidraw0" : "/dev/video0";
        const QString secondNode = overHid ? "/dev/hidraw1" : "/dev/video2";
        // No camera shown yet (the device list is being built): the first node.
        QCOMPARE(openChannel(), 1);
        QCOMPARE(opened, QStringList{firstNode});
        // The second camera is shown: the channel moves to its node, and stays there.
        DeviceChannel::instance().pairWith(second);
        // pairWith reopens the channel by itself; no openChannel call is needed in between.
        QCOMPARE(opened, QStringList({firstNode, secondNode}));
        QVERIFY(DeviceChannel::instance().connected());
        QCOMPARE(openChannel(), 1);
        DeviceChannel::instance().pairWith(second);
        // The third entry comes from openChannel, which reopens and still picks the paired node.
        // The repeated pairWith finds the channel on that camera already and opens nothing.
        QCOMPARE(opened, QStringList({firstNode, secondNode, secondNode}));
    }

    // Both nodes look right on paper, but only /dev/video2 answers. The first is opened, probed
    // and closed again; the second is probed and kept, so no close follows it.
    void extensionUnitProbeDecides()
    {
        xu.list = {fake::docCamXu(QStringLiteral("/dev/video0"), 4, 2), fake::docCamXu(QStringLiteral("/dev/video2"), 4, 2)};
        xu.present = QStringList{QStringLiteral("/dev/video2")};
        QCOMPARE(openChannel(), 1);
        QCOMPARE(xu.opened, QStringList({"/dev/video0", "/dev/video2"}));
        QCOMPARE(state.log, QStringList({"probe", "close", "probe"}));
    }

    // With a HID device present the system is not asked anything. Once that device is gone, the
    // registration is queried on the way to the extension unit, even though no unit turns up
    // afterwards.
    void installationRunsOnlyBeforeTheExtensionUnit()
    {
        hid.list = {fake::docCamHid(QStringLiteral("/dev/hidraw0"))};
        QCOMPARE(openChannel(), 1);
        QVERIFY(system.log.isEmpty());

        hid.list.clear();
        QCOMPARE(openChannel(), 0);
        QCOMPARE(system.log, QStringList{"query registration"});
    }

    // Video inputs are asked first for set A, then receivers for set B, each by rising index and
    // stopping at the first answer. In the first row video:1 answers, so the one receiver is left
    // alone.
    void propertySets_data()
    {
        QTest::addColumn<int>("videoInputs");
        QTest::addColumn<int>("receivers");
        QTest::addColumn<QString>("answering");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("set A on the second video input") << 2 << 1 << "video:1" << int(ChannelTransport::PropertySetAKind)
                                                          << QStringList{"video:0", "video:1"};
        QTest::newRow("set B when no video input answers") << 1 << 2 << "receiver:1" << int(ChannelTransport::PropertySetBKind)
                                                            << QStringList{"video:0", "receiver:0", "receiver:1"};
        QTest::newRow("nothing answers") << 1 << 1 << "" << int(ChannelTransport::None)
                                         << QStringList{"video:0", "receiver:0"};
    }
    void propertySets()
    {
        QFETCH(int, videoInputs);
        QFETCH(int, receivers);
        QFETCH(QString, answering);
        QFETCH(int, kind);
        QFETCH(QStringList, asked);
        ks.videoInputs = videoInputs;
        ks.receivers = receivers;
        // Turns category and index into a name such as "receiver:1" and compares it with the
        // row's. The string is captured by value because ks keeps the function after this case has
        // returned.
        ks.answers = [answering](ks::KsBackend::Category c, int i) {
            return answering == QStringLiteral("%1:%2").arg(c == ks::KsBackend::VideoInput ? "video" : "receiver").arg(i);
        };
        // Relies on ChannelTransport::None being 0, so that kind also tells whether the open
        // should succeed.
        QCOMPARE(openChannel(), kind ? 1 : 0);
        QCOMPARE(int(DeviceChannel::instance().transport()), kind);
        QCOMPARE(ks.asked, asked);
    }

    // Covers a channel that found no device and one that was opened and then closed. Outputs start
    // at 0x5A and 7 so that a stray write would show.
    void closedChannelFailsEverything()
    {
        QCOMPARE(openChannel(), 0);
        quint8 reg = 0xFE, value = 0x5A;
        quint32 word = 7;
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), E_FAIL);
        QCOMPARE(i2cWrite(0xBA, 1, &reg, 1, &value), E_FAIL);
        QCOMPARE(readChipRegister(0x0A, 1, &word), E_FAIL);
        QCOMPARE(writeChipRegister(0x06, 1, 0), E_FAIL);
        configureI2c(2, 1);
        // configureI2c is not checked through a result, so its refusal is seen here: with an open
        // channel (2, 1) would leave option 0x10.
        QCOMPARE(DeviceChannel::instance().i2cOption(), quint8(0));
        QCOMPARE(value, quint8(0x5A));
        QCOMPARE(word, 7u);

        useHidBridge();
        closeChannel();
        QCOMPARE(DeviceChannel::instance().transport(), ChannelTransport::None);
        QCOMPARE(readChipRegister(0x0A, 1, &word), E_FAIL);
        // useHidBridge emptied the log, so neither the closing nor the refused read left an entry.
        QVERIFY(state.log.isEmpty());
    }

    // A second openChannel does not reuse the open transport. It closes it first and then probes
    // anew, so the same node is not held twice.
    void reopeningClosesTheOpenTransport()
    {
        xu.list = {fake::docCamXu(QStringLiteral("/dev/video0"), 4, 2)};
        xu.present = QStringList{QStringLiteral("/dev/video0")};
        QCOMPARE(openChannel(), 1);
        QCOMPARE(openChannel(), 1);
        QCOMPARE(state.log, QStringList({"probe", "close", "probe"}));
    }

    // A read is one command report (register, then width) followed by fetching report 0x93. A
    // write is a command report followed by a data report: 93, register 06, width 01, value 05.
    void chipRegisters()
    {
        useHidBridge();
        state.registers[0x0A] = 0x2581;
        quint32 value = 0;
        QCOMPARE(readChipRegister(0x0A, 2, &value), S_OK);
        QCOMPARE(value, 0x2581u);
        QCOMPARE(writeChipRegister(0x06, 1, 0x05), S_OK);
        QCOMPARE(state.log, QStringList({"set 87 00 0a 02 00", GetData, "set 87 01 00 00 00", data("93060105")}));
        // Widths 1 and 2 are accepted above; 3 and 0 are refused.
        QCOMPARE(readChipRegister(0x0A, 3, &value), E_FAIL);
        QCOMPARE(writeChipRegister(0x06, 0, 0), E_FAIL);
    }

    // Mode 1 clears bit 2 of register 6, while modes 2 and 0 set it. A fast value other than 0
    // gives option 0x10, so 7 acts like 1. In the pointer write the bytes are report, address,
    // count, stop flag and register: 93 ba 01 01 f2.
    void configureI2cSetsModeBitAndStopOption_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("fast");
        QTest::addColumn<QString>("register6");
        QTest::addColumn<quint8>("option");
        QTest::addColumn<QString>("pointerWrite");
        QTest::newRow("(2, 1)") << 2 << 1 << "93060105" << quint8(0x10) << "93ba0101f2";
        QTest::newRow("(1, 0)") << 1 << 0 << "93060101" << quint8(0x00) << "93ba0100f2";
        QTest::newRow("(0, 7)") << 0 << 7 << "93060105" << quint8(0x10) << "93ba0101f2";
    }
    void configureI2cSetsModeBitAndStopOption()
    {
        QFETCH(int, mode);
        QFETCH(int, fast);
        QFETCH(QString, register6);
        QFETCH(quint8, option);
        QFETCH(QString, pointerWrite);
        useHidBridge();
        // Starts with bit 2 opposite to the wanted state, so each row has to change it: 0x05
        // becomes 0x01 for mode 1, and 0x01 becomes 0x05 otherwise. Bit 0 must survive.
        state.registers[0x06] = mode == 1 ? 0x05 : 0x01;
        configureI2c(mode, fast);
        // The register is read before it is written, because its other bits have to be kept.
        QCOMPARE(state.log, QStringList({"set 87 00 06 01 00", GetData, "set 87 01 00 00 00", data(register6)}));
        QCOMPARE(DeviceChannel::instance().i2cOption(), option);

        // the next transfer carries the option: the flag of its register-pointer write
        state.log.clear();
        const quint8 reg = 0xF2;
        quint8 value = 0;
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), S_OK);
        // Entry 0 is the command report that announces the write; the data report with the flag is
        // entry 1.
        QCOMPARE(state.log.at(1), data(pointerWrite));
        QCOMPARE(DeviceChannel::instance().addressOption(0).address, quint8(0xBA));
        // A transfer records the address it used and the option that went with it in entry 0.
        QCOMPARE(DeviceChannel::instance().addressOption(0).option, option);
    }

    void eepromOffsetGoesHighByteFirst()
    {
        useHidBridge();
        // Sets the fast option on purpose, to show that a transfer to 0xA0 with two offset bytes
        // ignores it.
        configureI2c(2, 1);
        // Set after configureI2c, which works on register 6 too. Clearing bit 2 of 0x07 gives
        // 0x03, the value in the expected write.
        state.registers[0x06] = 0x07;
        state.log.clear();
        const quint8 offset[2] = {0x12, 0x34};
        quint8 value = 0;
        state.i2cReadData = QByteArray(1, 0x42);
        QCOMPARE(i2cRead(0xA0, 2, offset, 1, &value), S_OK);
        QCOMPARE(value, quint8(0x42));
        // The order is mode change, offset write, then data read. Register 5 is read after each of
        // the two transfers, since that is where a failed transfer shows.
        const QStringList expected = {
            // register 6 loses bit 2 first
            "set 87 00 06 01 00", GetData, "set 87 01 00 00 00", data("93060103"),
            // 0x34 then 0x12; options 0 despite the fast setting: no stop flag
            "set 87 03 00 00 00", data("93a0020034 12"), "set 87 00 05 01 00", GetData,
            "set 87 02 a0 01 01", GetData, "set 87 00 05 01 00", GetData};
        QCOMPARE(state.log, expected);
        // the caller's bytes stay as they were, so a second read sends the same
        QCOMPARE(offset[0], quint8(0x12));
        QCOMPARE(offset[1], quint8(0x34));
    }

    // Another process inside a transfer: the EEPROM's mode change waits for it like the
    // transfer itself, and gives up with it, leaving register 6 untouched.
    void eepromModeChangeWaitsForTheLock()
    {
        useHidBridge();
        // A second mutex of the same name competes with the channel's own even inside one process.
        NamedMutex other(QLatin1String(DeviceChannel::MutexName));
        QVERIFY(other.lock(100));
        const quint8 offset[2] = {0x12, 0x34};
        quint8 value = 0;
        QCOMPARE(i2cRead(0xA0, 2, offset, 1, &value), E_FAIL);
        // An empty log means that even the read of register 6 happens under the lock. Read and
        // write of it must not be split by another holder.
        QVERIFY2(state.log.isEmpty(), qPrintable(state.log.join(QLatin1Char('|'))));
    }

    void failedModeChangeFailsTheTransfer_data()
    {
        QTest::addColumn<int>("failCall");
        // register 6 is read (command, get) then written (command, data)
        QTest::newRow("read of register 6") << 2;
        QTest::newRow("write of register 6") << 4;
    }
    // An I2C transfer must not start in the wrong mode, so a failure in either half of the
    // register change ends the call with E_FAIL.
    void failedModeChangeFailsTheTransfer()
    {
        QFETCH(int, failCall);
        useHidBridge();
        state.failCall = failCall;
        const quint8 offset[2] = {0x12, 0x34};
        QCOMPARE(i2cWrite(0xA0, 2, offset, 1, offset), E_FAIL);
        // The failing call is logged as well, so the size equals failCall exactly when nothing
        // came after it.
        QCOMPARE(state.log.size(), failCall); // no I2C transfer after the failed change
    }

    // A lock file that cannot be opened (here a folder stands in its place): the channel
    // could never take its lock, so it does not open.
    void unusableLockFailsTheOpen()
    {
        QTemporaryDir elsewhere;
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", elsewhere.path().toLocal8Bit());
        // Creates a folder at the very path where the lock file belongs. The HID device below is a
        // good one, so only the lock can make the open fail.
        QVERIFY(QDir().mkpath(NamedMutex::lockFilePath(QLatin1String(DeviceChannel::MutexName))));
        hid.list = {fake::docCamHid(QStringLiteral("/dev/hidraw0"))};
        // The result is kept and compared after the variable is restored, because a failing
        // QCOMPARE returns at once and later cases would inherit the wrong folder.
        const int opened = openChannel();
        qputenv("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(opened, 0);
        QVERIFY(!DeviceChannel::instance().connected());
        quint32 value = 0;
        QCOMPARE(readChipRegister(0x0A, 1, &value), E_FAIL);
    }

    // Register byte and data byte travel in one write: count 02, stop flag 01, then 53 00.
    // Register 5 is read once afterwards.
    void i2cWriteOfAMotorCommand()
    {
        useHidBridge();
        configureI2c(2, 1);
        state.log.clear();
        const quint8 command = 0x53, zero = 0;
        QCOMPARE(i2cWrite(0xBA, 1, &command, 1, &zero), S_OK);
        QCOMPARE(state.log, QStringList({"set 87 03 00 00 00", data("93ba02015300"), "set 87 00 05 01 00", GetData}));
    }

    // 0x10 in register 5 is bit 4, which marks a transfer as failed although the reports
    // themselves went through. In the other row the reports fail.
    void failedTransfersLeaveTheCallersData_data()
    {
        QTest::addColumn<quint32>("status");
        QTest::addColumn<bool>("gone");
        QTest::newRow("register 5 bit 4") << 0x10u << false;
        QTest::newRow("device vanished") << 0u << true;
    }
    void failedTransfersLeaveTheCallersData()
    {
        QFETCH(quint32, status);
        QFETCH(bool, gone);
        useHidBridge();
        state.registers[0x05] = status;
        state.gone = gone;
        state.i2cReadData = QByteArray(1, 0x42);
        const quint8 reg = 0xF2;
        // The fake has 0x42 ready, so 0x99 surviving shows that the caller's buffer is written
        // only on success.
        quint8 value = 0x99;
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), E_FAIL);
        QCOMPARE(value, quint8(0x99));
        QCOMPARE(i2cWrite(0xBA, 1, &reg, 1, &value), E_FAIL);
    }

    // Here the lock is held by a real second process. The channel has to wait, give up, and work
    // again once the holder is gone.
    void channelTransfersFailWhileHeld()
    {
        useHidBridge();
        LockHolderProcess holder;
        QVERIFY(holder.start(QLatin1String(DeviceChannel::MutexName)));
        const quint8 reg = 0xF2;
        quint8 value = 0x99;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), E_FAIL);
        // The transfer keeps trying for at least a second before it fails, so a short transfer by
        // another process does not cost the caller an error.
        QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(writeChipRegister(0x06, 1, 4), E_FAIL);
        QVERIFY(state.log.isEmpty()); // nothing reached the device
        QCOMPARE(value, quint8(0x99));

        // The holder dies without unlocking. The next read succeeds, so a lock left by a dead
        // process does not block the channel.
        holder.kill();
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), S_OK);
        // and the channel let go of it on the failing path too
        state.registers[0x05] = 0x10;
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), E_FAIL);
        NamedMutex other(QLatin1String(DeviceChannel::MutexName));
        // A wait of 0 succeeds only if the lock is free right now, which shows that the failed
        // transfer released it.
        QVERIFY(other.lock(0));
        other.unlock();
    }

    void badArgumentsFailWithoutTransfer()
    {
        useHidBridge();
        // As long as the largest length passed below, so the arguments stay within the buffer
        // whatever the call does with them.
        quint8 bytes[65] = {};
        QCOMPARE(i2cRead(0xBA, 65, bytes, 1, bytes), E_FAIL);
        QCOMPARE(i2cRead(0xBA, 1, bytes, 65, bytes), E_FAIL);
        QCOMPARE(i2cWrite(0xBA, 1, nullptr, 1, bytes), E_FAIL);
        QCOMPARE(i2cWrite(0xBA, 1, bytes, 1, nullptr), E_FAIL);
        QCOMPARE(i2cRead(0xBA, -1, bytes, 1, bytes), E_FAIL);
        QCOMPARE(readChipRegister(0x0A, 1, nullptr), E_FAIL);
        // The checks come before the lock and the device: a length of 65 or -1, or a null pointer,
        // sends no report.
        QVERIFY(state.log.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestDeviceChannel)
#include "tst_devicechannel.moc"
