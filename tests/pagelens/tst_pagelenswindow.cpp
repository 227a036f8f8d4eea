// The picture browser's window on the offscreen platform: what it shows of a folder,
// a snapshot arriving while it is open, the 16-picture selection and Delete.

#include "pagelens/pagelenswindow.h"
#include "pagelens/picturemodel.h"
#include "snapshot/snapshotfile.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Operates a real PagelensWindow over a temporary folder with selections, clicks and key presses,
// and compares its model, its status text and the files on disk. Each picture gets a chosen
// modification time, and because the newest comes first these times fix the row numbers the tests
// use. Thumbnails and folder changes arrive through the event loop and are awaited, while the
// effects of selecting and deleting are checked at once. AnsweredWindow replies to the delete
// question in place of a user, and main() redirects the trash before any window exists.
void writePicture(const QString &path, const QColor &colour, const QDateTime &when)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Comes last because saving stamps the current time; setFileTime() needs the file to be open.
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Delete's question, answered by the test.
class AnsweredWindow : public PagelensWindow
{
public:
    using PagelensWindow::PagelensWindow;
    // Read at the moment of the question, so set it before sending the key.
    bool answer = true;
    // Tells a refused deletion from a key press that did not reach the window: the file stays in
    // both cases, but only a refusal counts up.
    int asked = 0;

protected:
    bool confirmDelete(int) override
    {
        ++asked;
        return answer;
    }
};

} // namespace

class tst_PagelensWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void showsThumbnailsNewestFirstAndBrokenAsPlaceholder();
    void newSnapshotAppearsWhileOpen();
    void selectionStopsAtSixteen();
    void deleteMovesToTrashAfterAsking();

private:
    QStringList shownNames(const PagelensWindow &window) const;
    std::unique_ptr<QTemporaryDir> dir;
    QDateTime t0;
};

void tst_PagelensWindow::init()
{
    // The new folder is made before the old one is removed, so every test starts with an empty
    // folder.
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    // An hour back, so that a file saved during the test is newer than the prepared ones and sorts
    // to the top.
    t0 = QDateTime::currentDateTime().addSecs(-3600);
}

QStringList tst_PagelensWindow::shownNames(const PagelensWindow &window) const
{
    QStringList names;
    for (int row = 0; row < window.pictures()->rowCount(); ++row)
        names << window.pictures()->entry(row).name;
    return names;
}

void tst_PagelensWindow::showsThumbnailsNewestFirstAndBrokenAsPlaceholder()
{
    writePicture(dir->filePath("red.png"), Qt::red, t0);
    writePicture(dir->filePath("blue.jpg"), Qt::blue, t0.addSecs(20));
    QFile broken(dir->filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("\x89PNG garbage") > 0);
    QVERIFY(broken.flush()); // written before its time is set
    QVERIFY(broken.setFileTime(t0.addSecs(10), QFileDevice::FileModificationTime));
    broken.close();

    PagelensWindow window(dir->path());
    // Thumbnails are requested by painting, so the window has to be shown for any to arrive.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The times are t0 + 20, t0 + 10 and t0, which puts blue in row 0, broken in row 1 and red in
    // row 2; the checks below rely on these rows.
    QCOMPARE(shownNames(window), (QStringList{"blue.jpg", "broken.png", "red.png"}));
    QCOMPARE(window.folder(), dir->path());

    // Painted rows ask for their thumbnails; they arrive without blocking the window.
    PictureModel *model = window.pictures();
    QTRY_VERIFY(model->hasThumbnail(0) && model->isBroken(1) && model->hasThumbnail(2));
    const QPixmap blue = model->data(model->index(0), Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(blue.size(), QSize(64, 48)); // small pictures are not enlarged
    // Only the hue is compared, as JPEG compression may shift the exact colour values.
    QCOMPARE(blue.toImage().pixelColor(32, 24).hue(), QColor(Qt::blue).hue()); // a JPEG
    const QString text = model->data(model->index(2), Qt::DisplayRole).toString();
    QVERIFY2(text.startsWith("red.png\n") && text.contains(t0.toString("yyyy-MM-dd hh:mm:ss")),
             qPrintable(text));
}

void tst_PagelensWindow::newSnapshotAppearsWhileOpen()
{
    writePicture(dir->filePath("old.png"), Qt::red, t0);
    PagelensWindow window(dir->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Selects the only row; when the snapshot arrives above it, this picture moves to row 1. The
    // selection has to follow the file and not the row number.
    window.view()->selectionModel()->select(window.pictures()->index(0), QItemSelectionModel::Select);

    // The viewer's way of saving: written aside, then renamed into place.
    QPixmap shot(64, 48);
    shot.fill(Qt::green);
    const SnapshotFile::Result saved = SnapshotFile::save(shot, dir->path(), "shot", QDateTime::currentDateTime());
    QVERIFY(saved.ok);
    // The name is taken from the save result, since the test does not assume how it is formed from
    // the label and the time.
    QTRY_COMPARE(shownNames(window), (QStringList{QFileInfo(saved.path).fileName(), "old.png"}));
    QCOMPARE(window.selectedPaths(), QStringList{dir->filePath("old.png")});
}

void tst_PagelensWindow::selectionStopsAtSixteen()
{
    // Each picture is one second older than the one before, so picture i stands in row i.
    for (int i = 0; i < 20; ++i)
        writePicture(dir->filePath(QStringLiteral("p%1.png").arg(i)), Qt::gray, t0.addSecs(-i));
    PagelensWindow window(dir->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListView *view = window.view();

    view->selectAll();
    QCOMPARE(window.selectedPaths().size(), 16);
    QVERIFY2(window.statusText().contains("At most 16"), qPrintable(window.statusText()));
    // What was chosen first is what stays: the first sixteen in the order shown.
    QCOMPARE(window.selectedPaths().last(), dir->filePath("p15.png"));

    // One more with Ctrl+click is refused; one less, then another, is fine.
    const QRect p17 = view->visualRect(window.pictures()->index(17));
    // Row 17 lies outside rows 0 to 15 that are selected, so this click would make seventeen.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, p17.center());
    QCOMPARE(window.selectedPaths().size(), 16);
    QVERIFY(!window.selectedPaths().contains(dir->filePath("p17.png")));
    // Leaves fifteen selected, so the same click now brings the count back to sixteen and is
    // accepted.
    view->selectionModel()->select(window.pictures()->index(0), QItemSelectionModel::Deselect);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, p17.center());
    QCOMPARE(window.selectedPaths().size(), 16);
    QVERIFY(window.selectedPaths().contains(dir->filePath("p17.png")));
}

void tst_PagelensWindow::deleteMovesToTrashAfterAsking()
{
    writePicture(dir->filePath("keep.png"), Qt::red, t0);
    writePicture(dir->filePath("gone.png"), Qt::blue, t0.addSecs(5));
    AnsweredWindow window(dir->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // gone.png is five seconds newer than keep.png and therefore in row 0.
    window.view()->selectionModel()->select(window.pictures()->index(0), QItemSelectionModel::Select);

    window.answer = false;
    QTest::keyClick(window.view(), Qt::Key_Delete);
    QCOMPARE(window.asked, 1);
    QVERIFY(QFile::exists(dir->filePath("gone.png")));

    window.answer = true;
    // Nothing is selected anew, so the refusal before must have left the selection as it was.
    QTest::keyClick(window.view(), Qt::Key_Delete);
    QCOMPARE(window.asked, 2);
    QVERIFY(!QFile::exists(dir->filePath("gone.png")));
    // Compared without waiting, so the list has to be up to date once the key press has been
    // handled.
    QCOMPARE(shownNames(window), QStringList{"keep.png"});
    // The freedesktop trash layout keeps deleted files in Trash/files under the data folder. That
    // folder is new, so no earlier file of this name can force another one.
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/gone.png";
    QVERIFY2(QFile::exists(trash), qPrintable(trash));
}

int main(int argc, char *argv[])
{
    // The trash of the test's own.
    QTemporaryDir dataHome;
    // Set before QApplication is created, so code reading the variable at start-up or later sees
    // the temporary folder. dataHome is declared first and thus outlives the application and the
    // test.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    tst_PagelensWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pagelenswindow.moc"
