// The cross-process lock: its file, its bounded wait against a second real process, its
// release when the holder dies, and the channel failing while another process holds it.
#include "devicechannel.h"
#include "fakedevice.h"
#include "namedmutex.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The channel's own lock name, so a Holder started with it blocks the channel as well as a
// NamedMutex made here.
const QString Name = QLatin1String(DeviceChannel::MutexName);

// A second process that holds the lock until killed.
class Holder
{
public:
    // True only once the other process has printed "locked". Without waiting for that word, a test
    // could try the lock before the holder has it.
    bool start(const QString &name)
    {
        m_process.start(QStringLiteral(LOCKHOLDER_PATH), {name});
        return m_process.waitForReadyRead(5000) && m_process.readAll().startsWith("locked");
    }
    // Waiting for the end matters: the lock is dropped when the process dies, and a caller may try
    // to take it right after this returns.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // A failing QVERIFY leaves the test function early, and this still ends the holder so that
    // later cases find the lock free.
    ~Holder() { kill(); }

private:
    QProcess m_process;
};
} // namespace

class TestNamedMutex : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir runtimeDir;

private slots:
    // The lock file goes into a private directory, away from the one a running program would use.
    // Child processes inherit the variable, so the holder resolves the same name to the same file.
    void initTestCase()
    {
        QVERIFY(runtimeDir.isValid());
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    // lockFilePath unsets and changes the variable; restoring it here works even when that case
    // fails halfway.
    void cleanup() { qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit()); }

    // A usable runtime directory is preferred. If the variable is unset or names a directory that
    // does not exist, the path falls back to /tmp with the user id in the file name, which keeps
    // users apart.
    void lockFilePath()
    {
        QCOMPARE(NamedMutex::lockFilePath(Name), runtimeDir.path() + "/Empia_VideoClass_HidClass_Library.lock");
        const QString tmp = QStringLiteral("/tmp/Empia_VideoClass_HidClass_Library-%1.lock").arg(::getuid());
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(NamedMutex::lockFilePath(Name), tmp);
        qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
        QCOMPARE(NamedMutex::lockFilePath(Name), tmp);
    }

    void sanitisedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("spaces") << "Empia VideoClass HidClass Library" << "Empia_VideoClass_HidClass_Library";
        // The leading dot and both slashes turn into underscores while the second dot stays, so
        // the result can't leave its directory.
        QTest::newRow("path") << "../etc/passwd" << "_._etc_passwd";
        // The two UTF-8 bytes are one character in the QString, hence a single underscore.
        QTest::newRow("non-ASCII") << QString::fromUtf8("Kamera\xc3\xa4") << "Kamera_";
        QTest::newRow("empty") << "" << "_";
    }
    void sanitisedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(NamedMutex::sanitisedName(name), safe);
    }

    void heldByAnotherProcessFailsAfterTheLimit()
    {
        Holder holder;
        QVERIFY(holder.start(Name));
        NamedMutex mutex(Name);
        // Holding the lock elsewhere does not make the object invalid; only lock() fails.
        QVERIFY(mutex.isValid());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!mutex.lock(1000));
        QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));

        // the kernel drops a killed holder's lock
        holder.kill();
        QVERIFY(mutex.lock(1000));
        mutex.unlock();
    }

    // The holder ends by itself here, so lock() must succeed during its wait and not just on a
    // first try.
    void waitsForAHolderThatLetsGo()
    {
        QProcess holder;
        holder.start(QStringLiteral(LOCKHOLDER_PATH), {Name, QStringLiteral("300")});
        QVERIFY(holder.waitForReadyRead(5000));
        NamedMutex mutex(Name);
        QVERIFY(mutex.lock(1000));
        QVERIFY(holder.waitForFinished(5000));
    }

    void channelTransfersFailWhileHeld()
    {
        fake::BridgeState state;
        fake::HidBackend hid;
        hid.state = &state;
        hid.list = {fake::docCamHid(QStringLiteral("/dev/hidraw0"))};
        ChannelSources sources;
        sources.hid = &hid;
        DeviceChannel::instance().setSources(sources);
        // Opened before the holder starts, so the failures below come from the transfers and not
        // from opening.
        QCOMPARE(openChannel(), 1);

        Holder holder;
        QVERIFY(holder.start(Name));
        const quint8 reg = 0xF2;
        // A marker value: it must still be there after the failed read, which shows that the
        // output is written only on success.
        quint8 value = 0x99;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), E_FAIL);
        QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(writeChipRegister(0x06, 1, 4), E_FAIL);
        QVERIFY(state.log.isEmpty()); // nothing reached the device
        QCOMPARE(value, quint8(0x99));

        holder.kill();
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), S_OK);
        // and the channel let go of it on the failing path too
        state.registers[0x05] = 0x10;
        QCOMPARE(i2cRead(0xBA, 1, &reg, 1, &value), E_FAIL);
        NamedMutex other(Name);
        // With a limit of 0 there is no time to wait for a release, so the failed transfer must
        // already have given the lock back.
        QVERIFY(other.lock(0));
        other.unlock();

        // The channel is a singleton and was given the address of the local `hid`, which ends with
        // this function.
        DeviceChannel::instance().setSources(ChannelSources::defaults());
    }

    // A symbolic link at the lock's path is refused, and so is a file owned by another user. In
    // the link case lock() fails too, although no one holds the lock.
    void refusesPlantedFiles()
    {
        const QString path = NamedMutex::lockFilePath(QStringLiteral("planted"));
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), path));
        QVERIFY(!NamedMutex(QStringLiteral("planted")).isValid());
        QVERIFY(!NamedMutex(QStringLiteral("planted")).lock(10));
        QFile::remove(path);

        if (::getuid() != 0)
            QSKIP("making another user's file needs root");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QVERIFY(!NamedMutex(QStringLiteral("planted")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestNamedMutex)
#include "tst_namedmutex.moc"
