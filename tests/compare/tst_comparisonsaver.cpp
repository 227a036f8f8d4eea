/*
 * Checks that comparison pictures are saved as PNG files named after a given second, with a suffix
 * when that name is taken and an error when saving fails. Before each test init() makes a new
 * temporary folder, and the fixed time makes the file names predictable. The tests then save
 * through ComparisonSaver and read the folder and the pictures back from disk.
 */
#include "compare/comparisonsaver.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class tst_ComparisonSaver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void namesAfterTheSecond();
    void sameSecondGetsSuffix();
    void createsMissingFolder();
    void unicodeFolder();
    void failures_data();
    void failures();

private:
    QPixmap picture(const QColor &c) const
    {
        QPixmap p(40, 30);
        p.fill(c);
        return p;
    }
    // Hidden files are listed too, so that a leftover dot file would show up in the counts.
    QStringList files(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QScopedPointer<QTemporaryDir> dir;
    const QDateTime when = QDateTime(QDate(2015, 3, 4), QTime(10, 11, 12));
};

void tst_ComparisonSaver::init()
{
    // Replacing the pointer deletes the previous folder with its files; a file left from another
    // test would take the plain name and shift the suffixes.
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
}

void tst_ComparisonSaver::namesAfterTheSecond()
{
    QCOMPARE(ComparisonSaver::freePath(dir->path(), when),
             dir->path() + "/diff2015-03-04-10-11-12.png");
}

// The three saves share one time, so they collide: the first gets the plain name and numbering
// goes on with -2 and -3.
void tst_ComparisonSaver::sameSecondGetsSuffix()
{
    const auto first = ComparisonSaver::save(picture(Qt::red), dir->path(), when);
    const auto second = ComparisonSaver::save(picture(Qt::blue), dir->path(), when);
    const auto third = ComparisonSaver::save(picture(Qt::green), dir->path(), when);
    QVERIFY(first.ok && second.ok && third.ok);
    QCOMPARE(QFileInfo(second.path).fileName(), QString("diff2015-03-04-10-11-12-2.png"));
    QCOMPARE(QFileInfo(third.path).fileName(), QString("diff2015-03-04-10-11-12-3.png"));
    // The first is untouched, and no temporary file is left behind.
    QCOMPARE(QImage(first.path).pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(QImage(second.path).pixelColor(5, 5), QColor(Qt::blue));
    QCOMPARE(files(dir->path()).size(), 3);
}

void tst_ComparisonSaver::createsMissingFolder()
{
    const QString folder = dir->path() + "/picture";
    const auto saved = ComparisonSaver::save(picture(Qt::red), folder, when);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(QImage(saved.path).size(), QSize(40, 30));
    QCOMPARE(files(folder), QStringList{"diff2015-03-04-10-11-12.png"});
}

void tst_ComparisonSaver::unicodeFolder()
{
    const QString folder = dir->path() + QString::fromUtf8("/Vergleich-äöü-比较/picture");
    const auto saved = ComparisonSaver::save(picture(Qt::red), folder, when);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.path, folder + "/diff2015-03-04-10-11-12.png");
    QVERIFY(QFile::exists(saved.path));
    QVERIFY(!QImage(saved.path).isNull());
}

void tst_ComparisonSaver::failures_data()
{
    QTest::addColumn<QString>("folder"); // "@" stands for the temporary folder
    QTest::addColumn<bool>("blocker");   // a file where the folder should be
    QTest::addColumn<bool>("nullPicture");
    QTest::newRow("folder is a file") << "@/picture" << true << false;
    // The kernel refuses new entries in /proc even to root, so these two rows fail whoever runs
    // the test.
    QTest::newRow("folder cannot be made") << "/proc/picture" << false << false;
    QTest::newRow("folder not writable") << "/proc" << false << false;
    QTest::newRow("nothing to save") << "@/picture" << false << true;
}

void tst_ComparisonSaver::failures()
{
    QFETCH(QString, folder);
    QFETCH(bool, blocker);
    QFETCH(bool, nullPicture);
    // The placeholder is filled in here because the data function runs before init() has made the
    // folder for the row.
    folder.replace("@", dir->path());
    if (blocker) {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const auto saved = ComparisonSaver::save(nullPicture ? QPixmap() : picture(Qt::red), folder, when);
    QVERIFY(!saved.ok);
    QVERIFY(!saved.error.isEmpty());
    // A failed save still reports the path it was meant for.
    QVERIFY(!saved.path.isEmpty());
    QVERIFY(!QFile::exists(folder + "/diff2015-03-04-10-11-12.png"));
    // With the blocker, the one file left is the blocker itself; otherwise the folder must hold no
    // file at all.
    if (folder.startsWith(dir->path()))
        QCOMPARE(files(dir->path()).size(), blocker ? 1 : 0);
}

QTEST_MAIN(tst_ComparisonSaver)
#include "tst_comparisonsaver.moc"
