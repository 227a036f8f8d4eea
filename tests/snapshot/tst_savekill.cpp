// Saves killed with SIGKILL at moments spread over the whole save, again and again: each
// time the picture is either not there or there whole, and nothing else is left where the
// user would see it. The saver is a second process (tests/bin/picturesaver).

#include "noisepicture.h"
#include "snapshot/unnamedfile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

const QSize PictureSize(1200, 900);
const quint32 Seed = 19;
const int Kills = 16;

QStringList visibleFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

QStringList hiddenFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")},
                                  QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The saver, started and waited for until it is about to save.
class Saver
{
public:
    Saver(const QString &kind, const QString &form, const QString &folder)
    {
        process.start(QStringLiteral(PICTURESAVER_PATH),
                      {kind, form, folder, QString::number(PictureSize.width()),
                       QString::number(PictureSize.height()), QString::number(Seed)});
    }
    ~Saver()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    bool waitUntilSaving()
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return false;
        }
        return process.readLine() == "saving\n";
    }
    QProcess process;
};

} // namespace

class TestSaveKill : public QObject
{
    Q_OBJECT
private slots:
    void killedSavesLeaveAWholePictureOrNone_data();
    void killedSavesLeaveAWholePictureOrNone();

private:
    qint64 wholeSaveMs(const QString &kind, const QString &form);
};

// How long an undisturbed save takes here, to spread the kills over it.
qint64 TestSaveKill::wholeSaveMs(const QString &kind, const QString &form)
{
    QTemporaryDir folder;
    Saver saver(kind, form, folder.path());
    if (!saver.waitUntilSaving())
        return -1;
    QElapsedTimer clock;
    clock.start();
    if (!saver.process.waitForFinished(60000) || saver.process.exitCode() != 0)
        return -1;
    return clock.elapsed();
}

void TestSaveKill::killedSavesLeaveAWholePictureOrNone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("snapshot") << "snapshot" << "automatic" << "shot";
    QTest::newRow("comparison") << "comparison" << "automatic" << "diff";
    QTest::newRow("snapshot, hidden form") << "snapshot" << "hidden" << "shot";
}

void TestSaveKill::killedSavesLeaveAWholePictureOrNone()
{
    QFETCH(QString, kind);
    QFETCH(QString, form);
    QFETCH(QString, prefix);
    const bool hiddenForm = form == QLatin1String("hidden");
    const QImage expected = noisePicture(PictureSize, Seed);
    const qint64 saveMs = wholeSaveMs(kind, form);
    QVERIFY2(saveMs >= 0, "an undisturbed save failed");

    QTemporaryDir folder;
    QStringList whole; // every picture saved whole so far, sorted
    int absent = 0;
    int mostLeftovers = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        Saver saver(kind, form, folder.path());
        QVERIFY(saver.waitUntilSaving());
        // From the start of the save to well past its end: saves here take longer or
        // shorter than the one measured, as the machine is busy.
        QThread::msleep(saveMs * 3 / 2 * kill / (Kills - 1));
        saver.process.kill();
        QVERIFY(saver.process.waitForFinished(10000));

        const QString name = prefix + QStringLiteral("2014-05-06-10-11-12")
                             + (whole.isEmpty() ? QString() : QStringLiteral("-%1").arg(whole.size() + 1))
                             + QStringLiteral(".png");
        QStringList seen = visibleFiles(folder.path());
        std::sort(seen.begin(), seen.end());
        QStringList withNew = QStringList(whole) << name;
        std::sort(withNew.begin(), withNew.end());
        if (seen == whole) {
            ++absent;
        } else {
            QCOMPARE(seen, withNew);
            const QImage saved(QDir(folder.path()).filePath(name));
            QCOMPARE(saved.size(), PictureSize);
            QVERIFY2(saved.convertToFormat(QImage::Format_RGB32) == expected,
                     qPrintable(name + " differs from the picture saved"));
            whole = withNew;
        }
        // A hidden form's file outlives its killed writer until the next save.
        const QStringList leftovers = hiddenFiles(folder.path());
        mostLeftovers = qMax(mostLeftovers, leftovers.size());
        QVERIFY2(leftovers.size() <= (hiddenForm ? 1 : 0), qPrintable(leftovers.join(", ")));
        for (const QString &leftover : leftovers)
            QVERIFY(leftover.startsWith(UnnamedFile::hiddenPrefix()));
    }
    if (hiddenForm) {
        Saver last(kind, form, folder.path());
        QVERIFY(last.waitUntilSaving());
        QVERIFY(last.process.waitForFinished(60000));
        QCOMPARE(hiddenFiles(folder.path()), QStringList());
    }
    qInfo("%s: %d kills over a save of %lld ms: %d absent, %d whole, at most %d hidden file(s) "
          "left between saves",
          QTest::currentDataTag(), Kills, saveMs, absent, Kills - absent, mostLeftovers);
}

QTEST_GUILESS_MAIN(TestSaveKill)
#include "tst_savekill.moc"
