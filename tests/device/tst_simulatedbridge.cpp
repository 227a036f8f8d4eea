// The whole channel against the simulated document camera of TOLVANE_SIMULATED_DEVICES:
// "doccam" answers over HID, "doccam-xu" over its extension unit. Version registers, the
// zoom motor running between 0x53 and 0x55, autofocus, I2C errors, unplugging.
#include "device/devicechannel.h"
#include "device/hidroute.h"
#include "device/motorcommand.h"
#include "simulation/simulatedbridge.h"
#include "platform/video/simulatedcamerastate.h"

#include <QtTest>

namespace {
// The I2C address at which the simulated camera answers; absentI2cDeviceFailsThroughRegisterFive
// uses 0x42, where nothing does.
const quint16 Module = 0xBA;
}

class TestSimulatedBridge : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir runtimeDir;

    // Taken straight from the simulation and not through the channel, so the tests see what a
    // command did to the motor even when the channel reports otherwise.
    long zoom() const { return SimulatedBridge::instance().motors().zoom(); }
    bool zoomRunning() const { return SimulatedBridge::instance().motors().zoomRunning(); }

private slots:
    void initTestCase()
    {
        QVERIFY(runtimeDir.isValid());
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    void init()
    {
        // The document camera the bridge sits in, made (and attached) before any use.
        video::SimulatedCameraState::of(QStringLiteral("doccam")).reset();
        // The simulated bridge is shared by the whole process. Without the reset, motor position,
        // autofocus count and the unplugged state would carry over from the case before.
        SimulatedBridge::instance().reset();
        DeviceChannel::instance().setSources(ChannelSources::defaults());
    }
    // The channel is closed while the variable still names the simulated devices. Unsetting it
    // afterwards keeps a case from inheriting the devices of the one before.
    void cleanup()
    {
        closeChannel();
        qunsetenv("TOLVANE_SIMULATED_DEVICES");
    }

    // The rows pin down the order of choice: HID wins over the extension unit even when
    // "doccam-xu" is listed first, and a webcam in the list is passed over.
    void transports_data()
    {
        QTest::addColumn<QString>("devices");
        QTest::addColumn<int>("transport");
        QTest::newRow("doccam over HID") << "doccam" << int(ChannelTransport::HidKind);
        QTest::newRow("doccam-xu over the extension unit") << "doccam-xu" << int(ChannelTransport::ExtensionUnitKind);
        QTest::newRow("webcam first, then doccam") << "webcam,doccam" << int(ChannelTransport::HidKind);
        QTest::newRow("both: HID is tried first") << "doccam-xu,doccam" << int(ChannelTransport::HidKind);
        QTest::newRow("webcam alone: no bridge") << "webcam" << int(ChannelTransport::None);
        QTest::newRow("nothing simulated") << "" << int(ChannelTransport::None);
    }
    void transports()
    {
        QFETCH(QString, devices);
        QFETCH(int, transport);
        qputenv("TOLVANE_SIMULATED_DEVICES", devices.toLocal8Bit());
        // Relies on ChannelTransport::None being 0: no transport means that opening must report 0.
        QCOMPARE(openChannel(), transport ? 1 : 0);
        QCOMPARE(int(DeviceChannel::instance().transport()), transport);
        // Despite its name the probe must also say yes for a bridge reached over the extension
        // unit.
        QCOMPARE(HidRoute::probe(), transport != 0);
    }

    void versionsAndZoomMotor_data()
    {
        QTest::addColumn<QString>("devices");
        QTest::newRow("doccam") << "doccam";
        QTest::newRow("doccam-xu") << "doccam-xu";
    }
    void versionsAndZoomMotor()
    {
        QFETCH(QString, devices);
        qputenv("TOLVANE_SIMULATED_DEVICES", devices.toLocal8Bit());
        QCOMPARE(openChannel(), 1);
        configureI2c(2, 1);
        quint32 mode = 0;
        QCOMPARE(readChipRegister(0x06, 1, &mode), S_OK);
        // The test never writes register 6 itself, so bit 0x04 has to be set already once the
        // channel is open and configured.
        QCOMPARE(mode & 0x04, 0x04u);

        QByteArray versions;
        // The order matches the expected bytes: 0xFE gives 02, 0xFF 15, 0x11 30, 0xF0 01, 0xF1 07
        // and 0xF2 23.
        for (const quint8 reg : {0xFE, 0xFF, 0x11, 0xF0, 0xF1, 0xF2}) {
            quint8 value = 0;
            QCOMPARE(i2cRead(Module, 1, &reg, 1, &value), S_OK);
            versions += char(value);
        }
        QCOMPARE(versions, QByteArray::fromHex("021530010723"));

        const long start = zoom();
        QVERIFY(MotorCommand::send(MotorCommand::ZoomTele));
        QVERIFY(zoomRunning());
        // The position changes as time passes, so this polls until it has grown by 20 instead of
        // comparing at once.
        QTRY_VERIFY(zoom() >= start + 20);
        QVERIFY(MotorCommand::send(MotorCommand::ZoomStop));
        QVERIFY(!zoomRunning());
        const long stopped = zoom();
        // A motor still running would move on during this pause, and the comparison below would
        // fail.
        QTest::qWait(100);
        QCOMPARE(zoom(), stopped);

        QVERIFY(MotorCommand::send(MotorCommand::ZoomWide));
        QTRY_VERIFY(zoom() < stopped);
        QVERIFY(MotorCommand::send(MotorCommand::ZoomStop));

        QVERIFY(MotorCommand::send(MotorCommand::AutoFocus));
        // Exactly one run, counted from the reset in init().
        QCOMPARE(SimulatedBridge::instance().motors().autoFocusRuns(), 1);
    }

    // Borrows the two rows of versionsAndZoomMotor_data, so the case runs over both transports.
    void absentI2cDeviceFailsThroughRegisterFive_data() { versionsAndZoomMotor_data(); }
    void absentI2cDeviceFailsThroughRegisterFive()
    {
        QFETCH(QString, devices);
        qputenv("TOLVANE_SIMULATED_DEVICES", devices.toLocal8Bit());
        QCOMPARE(openChannel(), 1);
        const quint8 reg = 0x00;
        quint8 value = 0x99;
        // The bridge accepts the transfer, but no device answers; the error shows only in bit 0x10
        // of register 5. The caller's value must stay as it was.
        QCOMPARE(i2cRead(0x42, 1, &reg, 1, &value), E_FAIL);
        QCOMPARE(value, quint8(0x99));
        quint32 status = 0;
        // This read succeeds because register 5 belongs to the chip, not to the absent device. The
        // bit is still set after the transport's own check, so reading it does not clear it.
        QCOMPARE(readChipRegister(0x05, 1, &status), S_OK);
        QCOMPARE(status & 0x10, 0x10u);
        // the next good transfer clears it
        QCOMPARE(i2cRead(Module, 1, &reg, 1, &value), S_OK);
        QCOMPARE(readChipRegister(0x05, 1, &status), S_OK);
        QCOMPARE(status & 0x10, 0u);
    }

    void unpluggedMidUse_data() { versionsAndZoomMotor_data(); }
    // The device goes away with the channel open. Commands must fail without starting the motor,
    // and the probe must follow the device both ways, saying no while it is out and yes once it is
    // back.
    void unpluggedMidUse()
    {
        QFETCH(QString, devices);
        qputenv("TOLVANE_SIMULATED_DEVICES", devices.toLocal8Bit());
        QCOMPARE(openChannel(), 1);
        SimulatedBridge::instance().setUnplugged(true);
        QVERIFY(!MotorCommand::send(MotorCommand::ZoomTele));
        QVERIFY(!zoomRunning());
        quint32 value = 0;
        QCOMPARE(readChipRegister(0x0A, 1, &value), E_FAIL);
        QVERIFY(!HidRoute::probe());
        SimulatedBridge::instance().setUnplugged(false);
        QVERIFY(HidRoute::probe());
    }
};

QTEST_GUILESS_MAIN(TestSimulatedBridge)
#include "tst_simulatedbridge.moc"
