// Every picture the code loads must exist in the run folder: a missing file only shows
// as a button without an icon, so nothing else would notice.
#include "artwork/artworktable.h"
#include "imagepathscanner.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString runPath(const QString &relative)
{
    return QDir(TOLVANE_RUN_DIR).filePath(relative);
}

// A file that cannot be loaded gives a null image of size 0 x 0, so callers check the size before
// they look at pixels.
QImage loadPicture(const QString &file)
{
    return QImage(runPath("images/" + file)).convertToFormat(QImage::Format_ARGB32);
}

// Stops at the first pixel with any alpha. An image without pixels counts as transparent, which is
// why the tests compare sizes first.
bool isFullyTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// A path built with QString::arg ("images/cmp%1.png") names a family: at least one
// generated file must fit it.
bool familyExists(const QString &path)
{
    // The text around each placeholder is kept and escaped, and the gap must hold at least one
    // character: "images/cmp%1.png" becomes ^cmp.+\.png$, which cmp001.png fits and cmp.png does
    // not.
    QStringList parts = QFileInfo(path).fileName().split(QRegularExpression(R"(%\d+)"));
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression name("^" + parts.join(".+") + "$");
    // Only the folder part of the path is listed, without its subfolders. A folder that does not
    // exist gives an empty list, so the family counts as missing.
    const QStringList files = QDir(runPath(QFileInfo(path).path())).entryList(QDir::Files);
    return std::any_of(files.begin(), files.end(), [&](const QString &f) { return name.match(f).hasMatch(); });
}

bool pictureExists(const QString &path)
{
    // An empty path is how the scanner reports a source file it could not open.
    if (path.isEmpty())
        return false;
    // A percent sign marks a family to be matched by pattern; any other path must name a file, and
    // a folder of that name does not count.
    return path.contains('%') ? familyExists(path) : QFileInfo(runPath(path)).isFile();
}

}  // namespace

class TestImagePaths : public QObject
{
    Q_OBJECT

private slots:
    void scannerFindsLiterals_data();
    void scannerFindsLiterals();
    void everyCodePathExists();
    void tablePictureGenerated_data();
    void tablePictureGenerated();
    void transparentPicture_data();
    void transparentPicture();
    void navigatorIsOpaqueDisc();
};

void TestImagePaths::scannerFindsLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << R"(QPixmap p("images/PenLine_Normal.png");)"
                           << QStringList{"images/PenLine_Normal.png"};
    QTest::newRow("leading ./ is the same file")
        << R"(a.load("./images/cmp001.png"); b.load("images/cmp001.png");)"
        << QStringList{"images/cmp001.png", "images/cmp001.png"};
    QTest::newRow("other folders and types") << R"(save("picture/diff.png"); load("images/notes.txt");)"
                                              << QStringList{};
    QTest::newRow("commented out") << "// QPixmap(\"images/old.png\");\n/* \"images/older.png\" */ x();"
                                   << QStringList{};
    // If the character literal were not taken as one token, its quote would open a string ending
    // at the quote before images/, and the path would fall outside every literal.
    QTest::newRow("quote in a character literal")
        << R"(if (c == '"') icon("images/Save_Normal.png");)" << QStringList{"images/Save_Normal.png"};
    // The placeholder stays in the result, because pictureExists needs it to recognise a family;
    // only the leading ./ is dropped.
    QTest::newRow("numbered family") << R"(QString("./images/cmpf%1.png").arg(i, 3, 10, QChar('0'));)"
                                     << QStringList{"images/cmpf%1.png"};
    QTest::newRow("several lines") << "int a;\nQIcon i(\"images/Eraser_Normalx1.png\");\nint b = 2;\n"
                                      "QIcon j(\"./images/Brush_yes.png\");"
                                   << QStringList{"images/Eraser_Normalx1.png", "images/Brush_yes.png"};
}

void TestImagePaths::scannerFindsLiterals()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(ImagePathScanner::pathsIn(text), expected);
}

void TestImagePaths::everyCodePathExists()
{
    const QVector<ImagePathScanner::Use> uses = ImagePathScanner::scanTree(TOLVANE_SOURCE_DIR);
    // The launcher, the comparison window and the pickers load pictures: finding none
    // means the scan went wrong, not that all is well.
    QVERIFY(!uses.isEmpty());
    // All missing paths are gathered before the check, so one failing run names every place to
    // look at.
    QStringList missing;
    for (const ImagePathScanner::Use &use : uses)
        if (!pictureExists(use.path))
            missing << use.where + ": " + (use.path.isEmpty() ? "unreadable" : use.path);
    QVERIFY2(missing.isEmpty(), qPrintable("missing in the run folder:\n" + missing.join('\n')));
}

void TestImagePaths::tablePictureGenerated_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("visible");
    // One row per table entry; an entry painted as transparent is the only kind expected to show
    // nothing.
    for (const ArtworkEntry &entry : artworkTable())
        QTest::newRow(qPrintable(entry.file)) << entry.file << entry.size
                                              << (entry.source != "paint:transparent");
}

void TestImagePaths::tablePictureGenerated()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(bool, visible);
    // A reader is used here instead of loadPicture because it also tells the detected format and
    // the reason for a failed read.
    QImageReader reader(runPath("images/" + file));
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // The table holds one number per picture, so each picture must be square.
    QCOMPARE(image.size(), QSize(size, size));
    // A picture that is all transparent by mistake would be as silent as a missing one.
    QCOMPARE(isFullyTransparent(image.convertToFormat(QImage::Format_ARGB32)), !visible);
}

void TestImagePaths::transparentPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("launcher button") << "transparent.png";
    QTest::newRow("eraser cursor base") << "AllTransrant.png";
}

void TestImagePaths::transparentPicture()
{
    QFETCH(QString, file);
    const QImage image = loadPicture(file);
    // This must come before the transparency check, which a picture that failed to load would
    // pass.
    QCOMPARE(image.size(), QSize(48, 48));
    QVERIFY(image.hasAlphaChannel());
    QVERIFY(isFullyTransparent(image));
}

void TestImagePaths::navigatorIsOpaqueDisc()
{
    // The launcher's window takes the picture's shape: transparent corners, an opaque
    // disc under all seven 48 x 48 buttons.
    const QImage image = loadPicture("Navigator.png");
    // The smallest size that holds the buttons: the rightmost centre is at x = 129 and the lowest
    // at y = 134, and half a button is 24, giving 153 and 158.
    QVERIFY(image.width() >= 153 && image.height() >= 158);
    const int right = image.width() - 1, bottom = image.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    const QPoint buttonCentres[] = {{80, 24}, {29, 56}, {29, 104}, {80, 134}, {129, 104}, {129, 56}, {80, 80}};
    // Only the pixel under each button's centre is tested, so a hole elsewhere under a button
    // would not show here.
    for (const QPoint centre : buttonCentres)
        QCOMPARE(qAlpha(image.pixel(centre)), 255);
}

QTEST_GUILESS_MAIN(TestImagePaths)
#include "tst_imagepaths.moc"
