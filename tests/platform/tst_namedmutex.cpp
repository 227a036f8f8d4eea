// The cross-process lock: its file, its bounded wait against a second real process, its
// release when the holder dies, and files planted in its place.
#include "lockholderprocess.h"
#include "platform/lock/namedmutex.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Its spaces cannot stay in the file name; each becomes an underscore.
const QString Name = QStringLiteral("Empia VideoClass HidClass Library");
} // namespace

class TestNamedMutex : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class, so a lock file made by one is still there for the next.
    QTemporaryDir runtimeDir;

private slots:
    // Set before any test runs, so locks stay out of the user's real runtime folder. Child
    // processes inherit the variable and so come to the same file.
    void initTestCase()
    {
        QVERIFY(runtimeDir.isValid());
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    // Runs after a failed test too, so lockFilePath() cannot leave the others with its changed
    // variable.
    void cleanup() { qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit()); }

    void lockFilePath()
    {
        QCOMPARE(NamedMutex::lockFilePath(Name), runtimeDir.path() + "/Empia_VideoClass_HidClass_Library.lock");
        // The fallback folder is shared by all users, so the user ID keeps their lock files apart.
        const QString tmp = QStringLiteral("/tmp/Empia_VideoClass_HidClass_Library-%1.lock").arg(::getuid());
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(NamedMutex::lockFilePath(Name), tmp);
        // A variable that names a missing folder counts as not set.
        qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
        QCOMPARE(NamedMutex::lockFilePath(Name), tmp);
    }

    void sanitisedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("spaces") << "Empia VideoClass HidClass Library" << "Empia_VideoClass_HidClass_Library";
        // The leading dot and the slashes are replaced, so the name can neither be hidden nor
        // leave the folder; a dot further on stays.
        QTest::newRow("path") << "../etc/passwd" << "_._etc_passwd";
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
        LockHolderProcess holder;
        QVERIFY(holder.start(Name));
        NamedMutex mutex(Name);
        QVERIFY(mutex.isValid());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!mutex.lock(1000));
        // The clock starts before the call, so a lock that gives up early is caught.
        QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));

        // the kernel drops a killed holder's lock
        holder.kill();
        // The same object is used again: a wait that timed out must not spoil it for a later
        // attempt.
        QVERIFY(mutex.lock(1000));
        mutex.unlock();
    }

    void waitsForAHolderThatLetsGo()
    {
        LockHolderProcess holder;
        // The holder keeps the lock for 300 ms, well within the 1000 ms the mutex waits.
        QVERIFY(holder.startFor(Name, 300));
        NamedMutex mutex(Name);
        QVERIFY(mutex.lock(1000));
        QVERIFY(holder.waitForFinished(5000));
    }

    void refusesPlantedFiles()
    {
        const QString path = NamedMutex::lockFilePath(QStringLiteral("planted"));
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), path));
        QVERIFY(!NamedMutex(QStringLiteral("planted")).isValid());
        QVERIFY(!NamedMutex(QStringLiteral("planted")).lock(10));
        // Takes away the link, not its target. It must go before the file is opened below, since
        // opening through it would empty /etc/hostname when run as root.
        QFile::remove(path);

        if (::getuid() != 0)
            QSKIP("making another user's file needs root");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The file lies at the right path and is a regular one; only its owner is wrong.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QVERIFY(!NamedMutex(QStringLiteral("planted")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestNamedMutex)
#include "tst_namedmutex.moc"
