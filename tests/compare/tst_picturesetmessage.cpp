/*
 * Checks how a text message is told apart, cut into picture paths and turned into a split mode.
 * The steps build on each other: a text is recognised, its numbered markers are cut into a list of
 * fixed length, the paths naming regular files are counted, and the count picks the mode. The file
 * tests share one temporary folder, filled once before the first test, that holds plain files next
 * to a folder, a link and a fifo.
 */
#include "compare/picturesetmessage.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class tst_PictureSetMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recognises_data();
    void recognises();
    void fields_data();
    void fields();
    void hugeTextIsCutQuickly();
    void regularFiles_data();
    void regularFiles();
    void count();
    void splitMode_data();
    void splitMode();

private:
    // Only builds the path; the name need not exist, as with missing.png.
    QString file(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Qt Test calls this once before the other slots, so the _data slots can already build paths into
// the folder. One byte per file is enough, since only the kind of file matters here, not its
// content.
void tst_PictureSetMessage::initTestCase()
{
    QVERIFY(dir.isValid());
    for (const char *name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) {
        QFile f(file(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(file(QStringLiteral("a.png")), file(QStringLiteral("link.png"))));
    // A fifo with a picture's name: opening it for reading would block until a writer came, so a
    // check that opened the path could hang.
    QCOMPARE(::mkfifo(QFile::encodeName(file(QStringLiteral("fifo.png"))).constData(), 0600), 0);
}

void tst_PictureSetMessage::recognises_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("activate");
    QTest::addColumn<bool>("pictureSet");
    QTest::newRow("activate") << "activewindow" << true << false;
    // The activation text must match as a whole and in case, while the picture-set prefix may
    // stand anywhere in the text but also keeps its case.
    QTest::newRow("trailing space") << "activewindow " << false << false;
    QTest::newRow("other case") << "ActiveWindow" << false << false;
    QTest::newRow("prefix at start") << "pagelens:pic1:" << false << true;
    QTest::newRow("prefix in the middle") << "xx pagelens: yy" << false << true;
    QTest::newRow("prefix other case") << "PageLens:pic1:" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void tst_PictureSetMessage::recognises()
{
    QFETCH(QString, text);
    QFETCH(bool, activate);
    QFETCH(bool, pictureSet);
    QCOMPARE(PictureSetMessage::isActivate(text), activate);
    QCOMPARE(PictureSetMessage::isPictureSet(text), pictureSet);
}

void tst_PictureSetMessage::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // the first fields; the rest must be empty

    QTest::newRow("three pictures")
        << "pagelens:pic1:/p/a.png|pic2:/p/b.png|pic3:/p/c.png|pic4:"
        << QStringList{"/p/a.png", "/p/b.png", "/p/c.png", ""};
    QTest::newRow("any separator, spaces kept")
        << "pagelens:pic1:/p/with space.jpg\npic2:/p/b.png\tpic3:"
        << QStringList{"/p/with space.jpg", "/p/b.png"};
    // The last marker's field runs to the end of the text, less one character.
    QTest::newRow("last marker pic5")
        << "pagelens:pic1:/a|pic2:/b|pic3:/c|pic4:/d|pic5:/tail"
        << QStringList{"/a", "/b", "/c", "/d", "/tai"};
    QTest::newRow("two-digit markers lose six characters")
        << "pagelens:pic1:/1|pic2:/2|pic3:/3|pic4:/4|pic5:/5|pic6:/6|pic7:/7|pic8:/8|pic9:/9|"
           "pic10:/10|pic11:/11|pic12:"
        << QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10", "/11", ""};
    QTest::newRow("unicode path")
        << QString::fromUtf8("pagelens:pic1:/Bilder/Vergleich-äöü/比较.png|pic2:")
        << QStringList{QString::fromUtf8("/Bilder/Vergleich-äöü/比较.png")};
    QTest::newRow("no markers") << "pagelens:" << QStringList{};
    QTest::newRow("empty path") << "pagelens:pic1:|pic2:" << QStringList{""};
    // A missing first marker: the cut starts at the text's start (QString::mid clips).
    QTest::newRow("pic1 missing") << "pagelens:pic2:/b|pic3:"
                                  << QStringList{"ens", "/b"};
}

void tst_PictureSetMessage::fields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const QStringList got = PictureSetMessage::fields(text);
    // The list has the same length for every text, so callers can index it without looking at how
    // many markers were there.
    QCOMPARE(got.size(), PictureSetMessage::FieldCount);
    QCOMPARE(got.mid(0, expected.size()), expected);
    for (int i = expected.size(); i < got.size(); ++i)
        QVERIFY2(got[i].isEmpty(), qPrintable(QStringLiteral("field %1: %2").arg(i + 1).arg(got[i])));
}

// 64 KiB of markers, NULs and broken UTF-8 is cut without trouble and names no file.
void tst_PictureSetMessage::hugeTextIsCutQuickly()
{
    // The loop overshoots and the cut below brings the data to an exact length, which may split a
    // marker.
    QByteArray raw("pagelens:");
    while (raw.size() < 65507)
        raw += QByteArray("pic1:\0\xff\xfe/pic17:pic3", 20);
    raw.truncate(65507);
    // The size is passed along so that the NULs do not end the text early; broken UTF-8 turns into
    // replacement characters.
    const QString text = QString::fromUtf8(raw.constData(), raw.size());
    QElapsedTimer timer;
    timer.start();
    const QStringList got = PictureSetMessage::fields(text);
    QCOMPARE(got.size(), PictureSetMessage::FieldCount);
    QCOMPARE(PictureSetMessage::countFiles(got), 0);
    QVERIFY(timer.elapsed() < 2000);
}

void tst_PictureSetMessage::regularFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("regular");
    QTest::newRow("file") << file("a.png") << true;
    QTest::newRow("link to a file") << file("link.png") << true;
    QTest::newRow("missing") << file("missing.png") << false;
    QTest::newRow("folder") << file("folder") << false;
    QTest::newRow("fifo") << file("fifo.png") << false;
    QTest::newRow("device") << "/dev/zero" << false;
    QTest::newRow("empty") << "" << false;
    // A C string would end at the NUL and name the existing a.png, so the path has to be refused
    // as a whole.
    QTest::newRow("NUL cuts to a real file") << file("a.png") + QChar(0) + "junk" << false;
}

void tst_PictureSetMessage::regularFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, regular);
    QCOMPARE(PictureSetMessage::namesRegularFile(path), regular);
}

void tst_PictureSetMessage::count()
{
    // The closing pic7 marker matters: without it pic6 would be the last field and lose a
    // character, and d.png would not be counted. Of the six paths b, c and d are regular files.
    const QStringList fields = PictureSetMessage::fields(
        "pagelens:pic1:" + file("missing.png") + "|pic2:" + file("b.png") + "|pic3:" +
        file("folder") + "|pic4:" + file("c.png") + "|pic5:/dev/null|pic6:" + file("d.png") +
        "|pic7:");
    QCOMPARE(PictureSetMessage::countFiles(fields), 3);
}

void tst_PictureSetMessage::splitMode_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mode");
    // Indexed by the number of pictures. The smallest split with room for all is chosen: 5 and 6
    // pictures take mode 5 with six panes, 7 to 9 take mode 6, 10 to 16 take mode 7.
    const int modes[17] = {0, 1, 2, 3, 4, 5, 5, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7};
    for (int n = 0; n <= 16; ++n)
        QTest::newRow(qPrintable(QString::number(n))) << n << modes[n];
}

void tst_PictureSetMessage::splitMode()
{
    QFETCH(int, count);
    QFETCH(int, mode);
    QCOMPARE(PictureSetMessage::splitModeFor(count), mode);
}

QTEST_APPLESS_MAIN(tst_PictureSetMessage)
#include "tst_picturesetmessage.moc"
