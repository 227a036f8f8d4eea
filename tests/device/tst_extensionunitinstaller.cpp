// The installation step before the extension-unit transport, every branch against a fake
// system.
#include "device/extensionunitinstaller.h"
#include "fakedevice.h"
#include "platform/system/linuxsystem.h"

#include <QtTest>

namespace {
// The trailing blank is part of the string. Both the check for the file and the run command are
// compared with it included.
const QString Installer = QStringLiteral("/opt/tolvane/Install_UvcCtrl.exe ");
}

// Checks the decision of ensureExtensionUnit by the actions it leaves in the fake's log. A
// registered component of version 4096 or later needs nothing on a newer system. Otherwise an
// elevated process registers in process, and one that is not runs the installer if it exists. Each
// case builds its own fake, so nothing has to be reset between them.
class TestExtensionUnitInstaller : public QObject
{
    Q_OBJECT

private slots:
    void branches_data()
    {
        QTest::addColumn<bool>("vista");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<unsigned>("version");
        QTest::addColumn<int>("elevationType");
        QTest::addColumn<int>("elevated");
        QTest::addColumn<bool>("installerPresent");
        QTest::addColumn<QStringList>("actions");

        // Each action is followed by a wait of its own length: 300 after registering, 1500 after
        // starting the installer.
        const QStringList registers = {"register emxunit.dll", "sleep 300"};
        const QStringList installs = {"runas " + Installer, "sleep 1500"};
        // 4096 is the lowest version accepted; the rows with 4095 sit just below it.
        QTest::newRow("4096 registered: nothing") << true << true << 4096u << 3 << 0 << true << QStringList();
        QTest::newRow("newer version: nothing") << true << true << 5000u << 3 << 0 << true << QStringList();
        QTest::newRow("4095, not elevated: installer") << true << true << 4095u << 3 << 0 << true << installs;
        // With no installer to start there is no wait either.
        QTest::newRow("4095, installer absent: nothing") << true << true << 4095u << 3 << 0 << false << QStringList();
        QTest::newRow("unregistered, not elevated: installer") << true << false << 0u << 1 << 0 << true << installs;
        // Elevation type 2 or a set elevated flag is enough on its own, as this row and the next
        // show.
        QTest::newRow("4095, full elevation type: in process") << true << true << 4095u << 2 << 0 << true << registers;
        QTest::newRow("4095, elevated flag: in process") << true << true << 4095u << 1 << 1 << true << registers;
        // On an older system neither the registration nor the version counts, so even 9999 is
        // registered again.
        QTest::newRow("older system, registered: in process") << false << true << 9999u << 3 << 0 << true << registers;
        QTest::newRow("older system, unregistered: in process") << false << false << 0u << 3 << 0 << false << registers;
    }
    void branches()
    {
        QFETCH(bool, vista);
        QFETCH(bool, registered);
        QFETCH(unsigned, version);
        QFETCH(int, elevationType);
        QFETCH(int, elevated);
        QFETCH(bool, installerPresent);
        QFETCH(QStringList, actions);
        fake::System system;
        system.vista = vista;
        system.registered = registered;
        system.version = version;
        system.type = elevationType;
        system.elevated = elevated;
        if (installerPresent)
            system.existing << Installer;
        ensureExtensionUnit(system);
        // The query is not an action, so it is dropped and the rows list only what changes the
        // system or waits.
        system.log.removeAll(QStringLiteral("query registration"));
        QCOMPARE(system.log, actions);
    }

    void unreadableTokenMeansInstaller_data()
    {
        QTest::addColumn<bool>("typeRead");
        QTest::addColumn<bool>("elevatedRead");
        QTest::newRow("type unreadable") << false << true;
        QTest::newRow("flag unreadable") << true << false;
    }
    // Type and flag both say elevated here, yet one failed read is enough to be treated as not
    // elevated. The installer then runs instead of the in-process registration.
    void unreadableTokenMeansInstaller()
    {
        QFETCH(bool, typeRead);
        QFETCH(bool, elevatedRead);
        fake::System system;
        system.registered = false;
        system.type = 2;
        system.elevated = 1;
        system.typeRead = typeRead;
        system.elevatedRead = elevatedRead;
        system.existing << Installer;
        ensureExtensionUnit(system);
        QVERIFY(system.log.contains("runas " + Installer));
    }

    void refusedElevationPromptSkipsTheWait()
    {
        fake::System system;
        system.registered = false;
        system.startSucceeds = false;
        system.existing << Installer;
        ensureExtensionUnit(system);
        // The log ends with the attempt to start: a wait would only make sense for a running
        // installer.
        QCOMPARE(system.log, QStringList({"query registration", "runas " + Installer}));
    }

    // On Linux the component counts as present, so the installation step has nothing to do there.
    void linuxReportsTheComponentRegistered()
    {
        ExtensionUnitInstaller installer(LinuxSystem::instance());
        QVERIFY(!installer.isMissing());
    }
};

QTEST_APPLESS_MAIN(TestExtensionUnitInstaller)
#include "tst_extensionunitinstaller.moc"
