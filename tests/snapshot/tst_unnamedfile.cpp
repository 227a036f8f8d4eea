// A file that gets its name only when complete, in both forms: unnamed (what the
// filesystem here allows) and hidden (as on filesystems without unnamed files).

#include "snapshot/snapshotfile.h"
#include "snapshot/unnamedfile.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Checks that a file being written stays out of the user's sight until it is given its name, and
// that giving the name never replaces something already there. The tests open an UnnamedFile in a
// folder, write through its device, call nameAs and compare folder listings and contents; the last
// goes through SnapshotFile::save instead. Except for the leftovers test, each runs once per form,
// passed as a data column, which is why the enum is declared as a metatype. The folder is new for
// every run, so listings can be compared whole.
Q_DECLARE_METATYPE(UnnamedFile::Form)

namespace {

QStringList visible(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

QStringList hidden(const QString &folder)
{
    // Without QDir::Hidden the dot files would be left out even though the pattern asks for them.
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparing with expected non-empty bytes also
    // fails when the file is missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void bothForms()
{
    // The column name must match the variable name in each QFETCH.
    QTest::addColumn<UnnamedFile::Form>("form");
    QTest::newRow("unnamed") << UnnamedFile::Automatic;
    QTest::newRow("hidden") << UnnamedFile::Hidden;
}

} // namespace

class TestUnnamedFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again before every data row.
    void init();

    void namedOnlyWhenComplete_data() { bothForms(); }
    void namedOnlyWhenComplete();
    void neverNamedLeavesNothing_data() { bothForms(); }
    void neverNamedLeavesNothing();
    void takenNameIsNotReplaced_data() { bothForms(); }
    void takenNameIsNotReplaced();
    void modeFollowsTheUmask_data() { bothForms(); }
    void modeFollowsTheUmask();
    // Has no data rows because leftovers are recognised by their hidden names; it uses the hidden
    // form throughout.
    void leftoversOfDeadWritersOnlyAreRemoved();
    void refusedFolderSaysWhy_data() { bothForms(); }
    void refusedFolderSaysWhy();

    void snapshotPassesOverANameTakenByALink_data() { bothForms(); }
    void snapshotPassesOverANameTakenByALink();

private:
    // Resetting or destroying the pointer deletes the old QTemporaryDir, which removes its folder
    // and contents.
    QScopedPointer<QTemporaryDir> dir;
    QString path(const QString &name) const { return QDir(dir->path()).filePath(name); }
};

void TestUnnamedFile::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
}

void TestUnnamedFile::namedOnlyWhenComplete()
{
    QFETCH(UnnamedFile::Form, form);
    UnnamedFile file(form);
    QVERIFY2(file.open(dir->path()), qPrintable(file.errorString()));
    QCOMPARE(file.device()->write("first part "), qint64(11));
    // Moves the bytes out of the device's buffer, so the listings below are taken with data really
    // in the file.
    QVERIFY(file.device()->flush());
    // Halfway: nothing the user would see.
    QCOMPARE(visible(dir->path()), QStringList());
    QCOMPARE(hidden(dir->path()).size(), form == UnnamedFile::Hidden ? 1 : 0);
    if (form == UnnamedFile::Hidden)
        QVERIFY(hidden(dir->path()).first().startsWith(UnnamedFile::hiddenPrefix()));

    file.device()->write("and the rest");
    // The second write is not flushed here and the object is still alive when the content is read,
    // so nameAs itself must leave nothing in the buffer.
    QCOMPARE(file.nameAs(path("pic.png")), UnnamedFile::Named);
    QCOMPARE(visible(dir->path()), QStringList{"pic.png"});
    QCOMPARE(hidden(dir->path()), QStringList());
    QCOMPARE(contentOf(path("pic.png")), QByteArray("first part and the rest"));
}

void TestUnnamedFile::neverNamedLeavesNothing()
{
    QFETCH(UnnamedFile::Form, form);
    {
        // The inner block destroys the file before the folder is listed, without nameAs ever being
        // called.
        UnnamedFile file(form);
        QVERIFY(file.open(dir->path()));
        file.device()->write(QByteArray(100000, 'x'));
    }
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestUnnamedFile::takenNameIsNotReplaced()
{
    QFETCH(UnnamedFile::Form, form);
    UnnamedFile file(form);
    QVERIFY(file.open(dir->path()));
    file.device()->write("new");
    // Something takes the name while the file is written: a file, a folder, a link to
    // nothing.
    QFile other(path("pic.png"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("earlier");
    other.close();
    QVERIFY(QDir(dir->path()).mkdir("pic-2.png"));
    // QFile::exists follows links and reports false for this one, so a check by existence alone
    // would take the name as free.
    QVERIFY(QFile::link(path("nowhere"), path("pic-3.png")));

    // The same object is tried again after each refusal: NameTaken must leave it open to another
    // name, with its content intact.
    for (const char *taken : {"pic.png", "pic-2.png", "pic-3.png"})
        QCOMPARE(file.nameAs(path(taken)), UnnamedFile::NameTaken);
    QCOMPARE(file.nameAs(path("pic-4.png")), UnnamedFile::Named);
    QCOMPARE(contentOf(path("pic.png")), QByteArray("earlier"));
    QCOMPARE(QFileInfo(path("pic-3.png")).symLinkTarget(), path("nowhere"));
    QCOMPARE(contentOf(path("pic-4.png")), QByteArray("new"));
    QCOMPARE(hidden(dir->path()), QStringList());
}

void TestUnnamedFile::modeFollowsTheUmask()
{
    QFETCH(UnnamedFile::Form, form);
    // The umask belongs to the whole process, so it is put back before any QVERIFY can return
    // early. Naming happens after that, so the mode expected is the one set at open.
    const mode_t previous = ::umask(027);
    UnnamedFile file(form);
    const bool opened = file.open(dir->path());
    ::umask(previous);
    QVERIFY(opened);
    QCOMPARE(file.nameAs(path("pic.png")), UnnamedFile::Named);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path("pic.png")).constData(), &st), 0);
    // 0666 without the bits of 027 is 0640; the mask 0777 drops the file type bits from st_mode.
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
}

void TestUnnamedFile::leftoversOfDeadWritersOnlyAreRemoved()
{
    // A writer's hidden file that nobody holds any more (its writer was killed) …
    const QString dead = path(UnnamedFile::hiddenPrefix() + "dead");
    QFile deadFile(dead);
    QVERIFY(deadFile.open(QIODevice::WriteOnly));
    deadFile.write("half a picture");
    deadFile.close();
    // … a writer at work …
    UnnamedFile working(UnnamedFile::Hidden);
    QVERIFY(working.open(dir->path()));
    working.device()->write("working");
    // … and another program's hidden file.
    QFile foreign(path(".foreign"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.close();

    UnnamedFile next(UnnamedFile::Hidden);
    // Unlike the first open, this one meets a live writer's file beside the dead one and must tell
    // them apart.
    QVERIFY(next.open(dir->path()));
    QVERIFY(!QFile::exists(dead));
    QVERIFY(QFile::exists(path(".foreign")));
    QCOMPARE(hidden(dir->path()).size(), 3); // .foreign and the two writers' files

    // Succeeds with the right content only if the other writer's open left this file alone.
    QCOMPARE(working.nameAs(path("a.png")), UnnamedFile::Named);
    QCOMPARE(next.nameAs(path("b.png")), UnnamedFile::Named);
    QCOMPARE(contentOf(path("a.png")), QByteArray("working"));
    QCOMPARE(hidden(dir->path()), QStringList{".foreign"});
}

void TestUnnamedFile::refusedFolderSaysWhy()
{
    QFETCH(UnnamedFile::Form, form);
    UnnamedFile missing(form);
    QVERIFY(!missing.open(path("no-such-folder")));
    QVERIFY(!missing.errorString().isEmpty());
    // procfs refuses unnamed files and new names alike.
    UnnamedFile proc(form);
    // This folder exists, so the refusal has another cause than the missing folder above.
    QVERIFY(!proc.open(QStringLiteral("/proc")));
    QVERIFY(!proc.errorString().isEmpty());
}

void TestUnnamedFile::snapshotPassesOverANameTakenByALink()
{
    QFETCH(UnnamedFile::Form, form);
    // A fixed time makes the file name predictable: "shot" followed by 2014-05-06-10-11-12.
    const QDateTime when(QDate(2014, 5, 6), QTime(10, 11, 12));
    QVERIFY(QFile::link(path("nowhere"), path("shot2014-05-06-10-11-12.png")));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const SnapshotFile::Result saved =
        SnapshotFile::save(QPixmap::fromImage(image), dir->path(), "shot", when, form);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.path, path("shot2014-05-06-10-11-12-2.png"));
    // QImage comparison also compares formats, and the PNG reader may choose another, hence the
    // conversion; PNG is lossless, so pixels must match exactly.
    QCOMPARE(QImage(saved.path).convertToFormat(QImage::Format_RGB32), image);
    QVERIFY(QFileInfo(path("shot2014-05-06-10-11-12.png")).isSymLink());
    QCOMPARE(hidden(dir->path()), QStringList());
}

// QPixmap needs a GUI application object, which this macro creates and QTEST_GUILESS_MAIN would
// not.
QTEST_MAIN(TestUnnamedFile)
#include "tst_unnamedfile.moc"
