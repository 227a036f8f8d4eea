/*
 * Runs the whole comparison window with its sixteen panes by clicking its buttons and sending
 * mouse events, and reads back layout, folder index, picture, scale and angle. The fixture's
 * Window stands in for the user in file dialogs: a test sets the answer first, then clicks Add.
 * The start folder is set before a Window is built. Pictures may arrive after the click that asked
 * for them, so the click helper waits until none is pending. Tests tell pictures apart by their
 * width.
 */
#include "comparefixture.h"
#include "compare/pgraphicsview.h"
#include "compare/splitgeometry.h"

#include <QDateTime>
#include <QGraphicsPixmapItem>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// In the order of the button index, not of the place on screen: the larger splits were given 7 to
// 9, after Link, Minimize and Close.
const char *const TopTips[] = {"1 Div", "2 Div", "3 Div", "4 Div", "Link", "Minimize", "Close",
                               "6 Div", "9 Div", "16 Div"};
const char *const PaneTips[] = {"Preview", "Next", "Left Rotate", "Right Rotate", "Zoom In",
                                "Zoom Out", "Fixed Size", "1:1", "Add"};
// Top-bar buttons of split modes 1 … 7.
const int SplitButton[] = {0, 1, 2, 3, 7, 8, 9};
enum { LinkButton = 4 };
// The values are button indices within a pane and must keep the order of PaneTips.
enum { Preview, Next, LeftRotate, RightRotate, ZoomIn, ZoomOut, Fit, OneToOne, Add };

// A click, and the pictures it asked for shown.
void click(QPushButton *b)
{
    // The click itself returns at once; the wait below is what lets a test read the new picture on
    // the next line. A timeout records a failure but returns only from this helper.
    QTest::mouseClick(b, Qt::LeftButton);
    if (const twinora *w = qobject_cast<const twinora *>(b->window()))
        QTRY_VERIFY(!w->picturesPending());
}

void mouse(PGraphicsView *v, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // As with a real mouse, no button is held any more once the release arrives.
    QMouseEvent e(type, pos, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &e);
}
} // namespace

class tst_twinora : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startState();
    void buttons();
    void startFolder_data();
    void startFolder();
    void splitLayout_data();
    void splitLayout();
    void splitButtonsCheckOnlyThemselves();
    void splitRecentresAndKeepsZoom();
    void hiddenPanesKeepTheirPictures();
    void requestsWithoutLink();
    void linkReachesHiddenPanes();
    void linkedDragFollowsInEachOrientation();
    void nextAndPreviewWrap();
    void listingFollowsTheFolder();
    void emptyFolderDoesNothing();
    void add_data();
    void add();
    void addCancelledChangesNothing();
    void doubleClickAsksForAFile();
    void addWithLinkFitsAllPanes();
    void laterRequestWins();
    void reducedUntilZoomedOrSaved();

private:
    // Three pictures of different widths, newest first: 300, 200, 100 pixels wide.
    QString makeFolder(QTemporaryDir &dir)
    {
        // Explicit times fix the order, since files written in one go could share a time: p2 gets
        // -80 seconds, p1 -90, p0 -100. All lie in the past, so a picture written later in a test
        // sorts first.
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 3; ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
            writePicture(path, QSize(100 * (i + 1), 50), Qt::red);
            QFile f(path);
            // setFileTime works on an open file only.
            f.open(QIODevice::ReadWrite);
            f.setFileTime(now.addSecs(-100 + 10 * i), QFileDevice::FileModificationTime);
        }
        return dir.path();
    }
    // The width of the pixmap held, which for a large JPEG can be less than that of the picture.
    int shownWidth(Window &w, int pane) { return w->pixmapOf(pane).width(); }
};

// Runs before each test, so a folder set by one test does not reach the next.
void tst_twinora::init()
{
    setImageDir(QString());
}

void tst_twinora::startState()
{
    Window w;
    QCOMPARE(w->objectName(), QString("twinoraClass"));
    QCOMPARE(w->windowTitle(), QString("twinora"));
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!w->isLinked());
    // The window starts in mode 2, two panes, with that button alone checked.
    for (int b = 0; b < twinora::TopButtons; ++b)
        QCOMPARE(w->topButton(b)->isChecked(), b == SplitButton[1]);
    for (int k = 0; k < twinora::PaneCount; ++k) {
        // isVisibleTo asks whether the pane would show if the window did, so it does not depend on
        // the window being on screen.
        QCOMPARE(w->paneView(k)->isVisibleTo(w.w), k < 2);
        // -1 means that no entry of the folder's listing is shown.
        QCOMPARE(w->indexOf(k), -1);
        QVERIFY(w->pixmapOf(k).isNull());
        QCOMPARE(w->paneView(k)->xscale(), 1.0);
        // Scroll bars or a frame would take room from the viewport, and fits and drag limits count
        // on the full pane size.
        QCOMPARE(w->paneView(k)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(w->paneView(k)->frameShape(), QFrame::NoFrame);
    }
    QCOMPARE(w->paneView(1)->geometry(), QRect(978, 48, 938, 960));
}

void tst_twinora::buttons()
{
    Window w;
    // Listed by button index, so the entries at x = 192, 240 and 288 come after Minimize and Close
    // at the right edge.
    const QRect topBar[] = {{0, 0, 48, 48},   {48, 0, 48, 48},  {96, 0, 48, 48},   {144, 0, 48, 48},
                            {384, 0, 48, 48}, {1856, 0, 32, 32}, {1888, 0, 32, 32}, {192, 0, 48, 48},
                            {240, 0, 48, 48}, {288, 0, 48, 48}};
    for (int b = 0; b < twinora::TopButtons; ++b) {
        QPushButton *button = w->topButton(b);
        QCOMPARE(button->toolTip(), QString(TopTips[b]));
        QCOMPARE(button->toolTipDuration(), 3000);
        QCOMPARE(button->geometry(), topBar[b]);
        QCOMPARE(button->isCheckable(), b != 5 && b != 6);
        QVERIFY(button->isFlat() && button->text().isEmpty());
    }
    for (int k = 0; k < twinora::PaneCount; ++k)
        for (int j = 0; j < twinora::PaneButtons; ++j) {
            QPushButton *button = w->paneButton(k, j);
            QCOMPARE(button->toolTip(), QString(PaneTips[j]));
            QCOMPARE(button->toolTipDuration(), 3000);
            QCOMPARE(button->iconSize(), QSize(24, 24));
            QVERIFY(button->isFlat() && button->text().isEmpty());
        }
}

void tst_twinora::startFolder_data()
{
    QTest::addColumn<QString>("imagedir");
    QTest::addColumn<bool>("used");
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("missing folder") << "/no/such/folder" << false;
    QTest::newRow("existing folder") << QDir::tempPath() << true;
}

void tst_twinora::startFolder()
{
    QFETCH(QString, imagedir);
    QFETCH(bool, used);
    setImageDir(imagedir);
    Window w;
    // A folder that is not set or does not exist falls back to the current directory, for the
    // hidden panes too.
    for (int k = 0; k < twinora::PaneCount; ++k)
        QCOMPARE(w->folderOf(k).absolutePath(), used ? QDir(imagedir).absolutePath() : QDir::currentPath());
}

void tst_twinora::splitLayout_data()
{
    QTest::addColumn<int>("mode");
    for (int m = 1; m <= 7; ++m)
        QTest::newRow(qPrintable(QString::number(m))) << m;
}

void tst_twinora::splitLayout()
{
    QFETCH(int, mode);
    Window w;
    click(w->topButton(SplitButton[mode - 1]));
    // The expected places come from SplitGeometry itself; this test shows that the window applies
    // them, not that the numbers are right.
    const SplitGeometry g(mode, QSize(1920, 1040));
    for (int k = 0; k < twinora::PaneCount; ++k) {
        const bool shown = k < g.paneCount();
        QCOMPARE(w->paneView(k)->isVisibleTo(w.w), shown);
        QCOMPARE(w->paneButton(k, 0)->isVisibleTo(w.w), shown);
        // Geometry is compared for the panes of the current split only; the others just have to be
        // hidden.
        if (!shown)
            continue;
        QCOMPARE(w->paneView(k)->geometry(), g.viewRect(k));
        QCOMPARE(w->paneScene(k)->sceneRect(), g.sceneRect());
        for (int j = 0; j < twinora::PaneButtons; ++j)
            QCOMPARE(w->paneButton(k, j)->geometry(), g.buttonRect(k, j));
    }
}

void tst_twinora::splitButtonsCheckOnlyThemselves()
{
    Window w;
    // Link is checkable as well, so it is switched on first to show that the split buttons leave
    // it alone.
    click(w->topButton(LinkButton));
    for (int m = 0; m < 7; ++m) {
        QPushButton *split = w->topButton(SplitButton[m]);
        click(split);
        // A checkable button switches itself off on a second click unless something keeps it on,
        // which would leave no split checked.
        click(split); // the checked one stays checked
        for (int other = 0; other < 7; ++other)
            QCOMPARE(w->topButton(SplitButton[other])->isChecked(), other == m);
        QVERIFY(w->topButton(LinkButton)->isChecked());
        QVERIFY(w->isLinked());
    }
}

void tst_twinora::splitRecentresAndKeepsZoom()
{
    QTemporaryDir dir;
    setImageDir(makeFolder(dir));
    Window w;
    click(w->paneButton(0, Next)); // 300 × 50 at scale 1, centred after the next split
    click(w->topButton(SplitButton[0]));
    // Half of 300 × 50, negated. Paging itself does not centre a picture; choosing a split does.
    QCOMPARE(w->paneItem(0)->pos(), QPointF(-150, -25));
    click(w->paneButton(0, ZoomIn));
    mouse(w->paneView(0), QEvent::MouseButtonPress, QPoint(100, 100));
    mouse(w->paneView(0), QEvent::MouseMove, QPoint(130, 140));
    mouse(w->paneView(0), QEvent::MouseButtonRelease, QPoint(130, 140));
    // Makes sure the drag had an effect, as otherwise the recentring below would pass without
    // doing anything.
    QVERIFY(w->paneItem(0)->pos() != QPointF(-150, -25));

    click(w->topButton(SplitButton[2]));
    QCOMPARE(w->paneItem(0)->pos(), QPointF(-150, -25));
    // A click on Zoom In adds 0.05, where a wheel notch adds 0.075.
    QCOMPARE(w->paneView(0)->xscale(), 1.05);
}

void tst_twinora::hiddenPanesKeepTheirPictures()
{
    QTemporaryDir dir;
    setImageDir(makeFolder(dir));
    Window w;
    click(w->topButton(SplitButton[6]));
    // Index 12 is shown in the sixteen-pane split only, so the change to two panes hides it.
    click(w->paneButton(12, Next));
    click(w->paneButton(12, RightRotate));
    click(w->topButton(SplitButton[1]));
    QVERIFY(!w->paneView(12)->isVisibleTo(w.w));
    click(w->topButton(SplitButton[6]));
    QVERIFY(w->paneView(12)->isVisibleTo(w.w));
    QCOMPARE(shownWidth(w, 12), 300);
    QCOMPARE(w->indexOf(12), 0);
    QCOMPARE(w->paneView(12)->angle(), 90.0);
}

void tst_twinora::requestsWithoutLink()
{
    Window w;
    click(w->topButton(SplitButton[2]));
    // The view only reports the wheel step; the window has to send the zoom back to that pane,
    // here 1 + 0.075 = 1.075.
    emit w->paneView(2)->wheel_scale(0.075);
    click(w->paneButton(1, RightRotate));
    click(w->paneButton(0, ZoomOut));
    for (int k = 0; k < twinora::PaneCount; ++k) {
        QCOMPARE(w->paneView(k)->xscale(), k == 2 ? 1.075 : k == 0 ? 0.95 : 1.0);
        QCOMPARE(w->paneView(k)->angle(), k == 1 ? 90.0 : 0.0);
    }
}

// With Link on every pane gets every request once, the hidden ones too.
void tst_twinora::linkReachesHiddenPanes()
{
    Window w;
    click(w->topButton(LinkButton));
    QVERIFY(w->isLinked());
    emit w->paneView(1)->wheel_scale(0.075);
    click(w->paneButton(0, ZoomIn));
    click(w->paneButton(1, LeftRotate));
    for (int k = 0; k < twinora::PaneCount; ++k) {
        // 1 + 0.075 + 0.05 = 1.125. A pane that got each request twice would stand at 1.25.
        QVERIFY(qFuzzyCompare(w->paneView(k)->xscale(), 1.125));
        // One left turn from 0.
        QCOMPARE(w->paneView(k)->angle(), 270.0);
    }
    click(w->paneButton(0, OneToOne));
    click(w->paneButton(0, RightRotate));
    for (int k = 0; k < twinora::PaneCount; ++k) {
        QCOMPARE(w->paneView(k)->xscale(), 1.0);
        // A right turn from 270 leaves 360, which the view keeps apart from 0.
        QCOMPARE(w->paneView(k)->angle(), 360.0);
    }
    click(w->paneButton(1, Fit)); // all empty: a usable scale everywhere
    for (int k = 0; k < twinora::PaneCount; ++k)
        QCOMPARE(w->paneView(k)->xscale(), 1.0);

    // With Link off the requests stay in their pane again, and the panes keep the state they had.
    click(w->topButton(LinkButton));
    QVERIFY(!w->isLinked());
    QVERIFY(!w->topButton(LinkButton)->isChecked());
    click(w->paneButton(1, ZoomIn));
    QCOMPARE(w->paneView(0)->xscale(), 1.0);
    QCOMPARE(w->paneView(1)->xscale(), 1.05);
}

void tst_twinora::linkedDragFollowsInEachOrientation()
{
    QTemporaryDir dir;
    setImageDir(makeFolder(dir));
    Window w;
    click(w->topButton(SplitButton[3]));
    for (int k = 0; k < 4; ++k)
        click(w->paneButton(k, Next)); // 300 × 50 each, centred at the next split
    // Choosing the same split again is enough to centre the pictures at (-150, -25), the start for
    // the positions below.
    click(w->topButton(SplitButton[3]));
    // Turned before Link goes on, so that pane 1 alone stands at 90.
    click(w->paneButton(1, RightRotate));
    click(w->topButton(LinkButton));

    mouse(w->paneView(0), QEvent::MouseButtonPress, QPoint(100, 100));
    mouse(w->paneView(0), QEvent::MouseMove, QPoint(110, 105));
    mouse(w->paneView(0), QEvent::MouseButtonRelease, QPoint(110, 105));
    // The dragged pane moves by (10, 5) once; the movement passed round must not come back to it a
    // second time.
    QCOMPARE(w->paneItem(0)->pos(), QPointF(-140, -20));
    QCOMPARE(w->paneItem(1)->pos(), QPointF(-145, -35)); // turned 90: (+5, -10)
    QCOMPARE(w->paneItem(2)->pos(), QPointF(-140, -20));
    QCOMPARE(w->paneItem(3)->pos(), QPointF(-140, -20));

    click(w->topButton(LinkButton));
    mouse(w->paneView(0), QEvent::MouseButtonPress, QPoint(100, 100));
    mouse(w->paneView(0), QEvent::MouseMove, QPoint(90, 100));
    mouse(w->paneView(0), QEvent::MouseButtonRelease, QPoint(90, 100));
    // -140 - 10 = -150 for the dragged pane, while pane 2 stays where the linked drag left it.
    QCOMPARE(w->paneItem(0)->pos(), QPointF(-150, -20));
    QCOMPARE(w->paneItem(2)->pos(), QPointF(-140, -20));
}

void tst_twinora::nextAndPreviewWrap()
{
    QTemporaryDir dir;
    setImageDir(makeFolder(dir));
    Window w;
    // Next from the start shows the first entry, then wraps after the last.
    const int nextWidths[] = {300, 200, 100, 300};
    for (int i = 0; i < 4; ++i) {
        click(w->paneButton(0, Next));
        // The first Next goes from -1 to 0, and the fourth wraps from 2 back to 0.
        QCOMPARE(w->indexOf(0), i % 3);
        QCOMPARE(shownWidth(w, 0), nextWidths[i]);
    }
    click(w->paneButton(0, Preview)); // at 0: wraps to the last
    QCOMPARE(w->indexOf(0), 2);
    QCOMPARE(shownWidth(w, 0), 100);
    // Preview from the start shows the last entry.
    click(w->paneButton(1, Preview));
    // Each pane keeps its own index, even in the same folder: pane 0 has been paging, pane 1 still
    // starts from -1.
    QCOMPARE(w->indexOf(1), 2);
    QCOMPARE(shownWidth(w, 1), 100);
    // Paging keeps zoom, turn and the picture's top-left corner.
    click(w->paneButton(1, ZoomIn));
    // Taken after the zoom, so the comparison covers the change of picture alone. The new one is
    // 200 wide, not 100, and is not centred again.
    const QPointF corner = w->paneItem(1)->pos();
    click(w->paneButton(1, Preview));
    QCOMPARE(shownWidth(w, 1), 200);
    QCOMPARE(w->paneItem(1)->pos(), corner);
    QCOMPARE(w->paneView(1)->xscale(), 1.05);
}

// A picture added to or removed from the folder is seen at the next Preview or Next, and
// paging goes on from the picture shown; all panes share one listing of a folder.
void tst_twinora::listingFollowsTheFolder()
{
    QTemporaryDir dir;
    setImageDir(makeFolder(dir));
    Window w;
    click(w->paneButton(0, Next));
    QCOMPARE(shownWidth(w, 0), 300);
    QVERIFY(writePicture(dir.filePath("late.png"), QSize(400, 50), Qt::red)); // newest: first
    QVERIFY(QFile::remove(dir.filePath("p1.png"))); // the 200-wide one, next in turn
    click(w->paneButton(0, Next));
    // The listing is now late, p2, p0. The picture shown, p2, has moved to index 1, so Next goes
    // to 2; counting on from the old index 0 would have shown p2 again.
    QCOMPARE(w->indexOf(0), 2);
    QCOMPARE(shownWidth(w, 0), 100);
    click(w->paneButton(0, Next));
    QCOMPARE(w->indexOf(0), 0);
    QCOMPARE(shownWidth(w, 0), 400);

    // Quiet now: the other panes page through the same listing without reading it again.
    QTest::qWait(150);
    click(w->paneButton(0, Next));
    // Taken after one more Next, so a reading which that click may still cause is not counted.
    // Pane 0 now stands at index 1, the 300-wide picture.
    const int reads = w->folderReads();
    click(w->paneButton(1, Next));
    click(w->paneButton(1, Next));
    click(w->paneButton(0, Preview));
    QCOMPARE(w->folderReads(), reads);
    // Two steps from -1 lead pane 1 to index 1, and Preview takes pane 0 back to index 0.
    QCOMPARE(shownWidth(w, 1), 300);
    QCOMPARE(shownWidth(w, 0), 400);
}

void tst_twinora::emptyFolderDoesNothing()
{
    QTemporaryDir dir;
    // The folder is not empty on disk; it holds a file whose type is not listed.
    QFile gif(dir.filePath("not-listed.gif"));
    QVERIFY(gif.open(QIODevice::WriteOnly) && gif.write("GIF89a") == 6);
    gif.close();
    setImageDir(dir.path());
    Window w;
    click(w->paneButton(0, Next));
    click(w->paneButton(0, Preview));
    QCOMPARE(w->indexOf(0), -1);
    QVERIFY(w->pixmapOf(0).isNull());
}

void tst_twinora::add_data()
{
    QTest::addColumn<QString>("answer"); // relative to the other folder; "@" the start folder
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::newRow("other folder") << "other/q1.png" << "other" << 1 << 800;
    // The link's target is shown, but the link has no place in the listing, so the index is -1.
    QTest::newRow("symbolic link, not listed") << "other/link.png" << "other" << -1 << 1600;
    // Folder and index follow the answer even when the file cannot be read as a picture; the pane
    // is then left without one.
    QTest::newRow("not a picture") << "other/text.png" << "other" << 0 << 0;
    // The listing follows the folder: the picture added after Next is in it, first.
    QTest::newRow("same folder, appeared later") << "@/late.png" << "@" << 0 << 400;
    // With late.png in front, the order is late, p2, p1, p0, so p0 stands at 3.
    QTest::newRow("same folder, listed") << "@/p0.png" << "@" << 3 << 100;
}

void tst_twinora::add()
{
    QFETCH(QString, answer);
    QFETCH(QString, folder);
    QFETCH(int, index);
    QFETCH(int, width);
    QTemporaryDir dir;
    // The start folder lies inside the temporary one, next to "other", so the two listings share
    // no file.
    const QString start = makeFolder(dir) + "/start";
    QVERIFY(QDir().mkpath(start));
    QVERIFY(QDir(dir.path()).mkdir("other"));
    const QString other = dir.filePath("other");
    // Renaming keeps the modification times, and with them the order 300, 200, 100.
    for (const char *name : {"p0.png", "p1.png", "p2.png"})
        QVERIFY(QFile::rename(dir.filePath(name), start + "/" + QLatin1String(name)));
    QVERIFY(writePicture(other + "/q1.png", QSize(800, 600), Qt::blue));
    QVERIFY(writePicture(other + "/q2.png", QSize(1600, 1200), Qt::blue));
    QVERIFY(QFile::link(other + "/q2.png", other + "/link.png"));
    QFile text(other + "/text.png");
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("text") == 4);
    text.close();
    // Listed newest first: text, q1, q2.
    const QDateTime now = QDateTime::currentDateTime();
    const char *const order[] = {"q2.png", "q1.png", "text.png"};
    // q2 gets the oldest time and text.png the newest, which puts q1 at index 1.
    for (int i = 0; i < 3; ++i) {
        QFile f(other + "/" + order[i]);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(now.addSecs(-300 + 100 * i), QFileDevice::FileModificationTime));
    }
    setImageDir(start);
    Window w;
    click(w->paneButton(0, Next)); // lists the start folder
    QVERIFY(writePicture(start + "/late.png", QSize(400, 50), Qt::red));

    // QFETCH made local copies, so the placeholders can be replaced in place.
    answer.replace("@", start);
    if (answer.startsWith("other"))
        answer = dir.filePath(answer);
    folder = folder == "@" ? start : other;
    w.dialogs.fileAnswer = answer;
    click(w->paneButton(0, Add));

    QCOMPARE(w.dialogs.fileQuestions.size(), 1);
    QCOMPARE(w.dialogs.fileQuestions[0].caption, QString("Open"));
    // The dialog opens in the folder the pane is in, not in the one the answer leads to.
    QCOMPARE(w.dialogs.fileQuestions[0].dir, start);
    QCOMPARE(w.dialogs.fileQuestions[0].filter, QString("Image Files(*.png *.jpg *.jpeg *.bmp *.tif)"));
    QCOMPARE(w->folderOf(0).absolutePath(), folder);
    QCOMPARE(w->indexOf(0), index);
    QCOMPARE(shownWidth(w, 0), width);
    // Fitted into the 938 × 960 pane.
    if (width > 0)
        QVERIFY(qFuzzyCompare(w->paneView(0)->xscale(), 938.0 / width));
}

void tst_twinora::addCancelledChangesNothing()
{
    QTemporaryDir dir;
    setImageDir(makeFolder(dir));
    Window w;
    click(w->paneButton(0, Next));
    click(w->paneButton(0, ZoomIn));
    // An empty answer is a cancelled dialog; a file that does not exist has to be treated the same
    // way, leaving index, picture and zoom alone.
    for (const QString &answer : {QString(), dir.filePath("missing.png")}) {
        w.dialogs.fileAnswer = answer;
        click(w->paneButton(0, Add));
        QCOMPARE(w->indexOf(0), 0);
        QCOMPARE(shownWidth(w, 0), 300);
        QCOMPARE(w->paneView(0)->xscale(), 1.05);
    }
    // The question was asked both times, so the unchanged state comes from the answers and not
    // from a click that did nothing.
    QCOMPARE(w.dialogs.fileQuestions.size(), 2);
}

void tst_twinora::doubleClickAsksForAFile()
{
    Window w;
    // Six panes, so that index 4 is on screen.
    click(w->topButton(SplitButton[4]));
    mouse(w->paneView(4), QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::RightButton);
    QCOMPARE(w.dialogs.fileQuestions.size(), 0);
    mouse(w->paneView(4), QEvent::MouseButtonDblClick, QPoint(10, 10));
    QCOMPARE(w.dialogs.fileQuestions.size(), 1);
}

void tst_twinora::addWithLinkFitsAllPanes()
{
    QTemporaryDir dir;
    QVERIFY(writePicture(dir.filePath("big.png"), QSize(1876, 1920), Qt::blue));
    Window w;
    click(w->topButton(LinkButton));
    // With Link on this zooms all panes to 1.05, so the 1.0 checked below must come from the fit.
    click(w->paneButton(3, ZoomIn));
    w.dialogs.fileAnswer = dir.filePath("big.png");
    click(w->paneButton(0, Add));
    // 938 / 1876 and 960 / 1920 are both 0.5.
    QCOMPARE(w->paneView(0)->xscale(), 0.5);
    for (int k = 1; k < twinora::PaneCount; ++k)
        QCOMPARE(w->paneView(k)->xscale(), 1.0); // empty: usable, not infinite
    // Next and Preview do not fit, even linked.
    click(w->paneButton(0, ZoomIn));
    click(w->paneButton(0, Next));
    // 0.5 + 0.05, kept over the Next. The folder holds one picture, so Next wraps round to the
    // same one.
    QCOMPARE(w->paneView(0)->xscale(), 0.55);
}

// A picture asked for later is the one shown, however long the earlier one takes.
void tst_twinora::laterRequestWins()
{
    QTemporaryDir dir;
    QVERIFY(writePicture(dir.filePath("slow.png"), QSize(6000, 4000), Qt::blue));
    QVERIFY(writePicture(dir.filePath("quick.png"), QSize(120, 90), Qt::red));
    Window w;
    // Repeated because the order in which the two pictures finish can differ from run to run.
    for (int round = 0; round < 3; ++round) {
        w.dialogs.fileAnswer = dir.filePath("slow.png");
        // Clicked without the helper, which would wait for the slow picture and leave no two
        // requests to overlap.
        QTest::mouseClick(w->paneButton(0, Add), Qt::LeftButton);
        w.dialogs.fileAnswer = dir.filePath("quick.png");
        QTest::mouseClick(w->paneButton(0, Add), Qt::LeftButton);
        w.settle();
        QCOMPARE(w->pixmapOf(0).size(), QSize(120, 90));
        // The item's size is set along with the pixmap, so it must not be left over from the slow
        // picture.
        QCOMPARE(w->paneItem(0)->boundingRect().size(), QSizeF(120, 90));
    }
}

namespace {
// Fine detail that a reduced decode cannot hold: one-pixel black and white stripes.
bool writeStripes(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // x / 3 gives runs of three equal pixels and adding y swaps the colours on each row: row 0
    // starts with three black pixels, row 1 with three white ones. Reduced, they blend to grey.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / 3 + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image.save(path, "JPEG", 95);
}
} // namespace

// A large JPEG in a fitted pane is held at the size the pane shows; "1:1" and Save get
// every pixel of it.
void tst_twinora::reducedUntilZoomedOrSaved()
{
    QTemporaryDir dir;
    QVERIFY(writeStripes(dir.filePath("big.jpg"), QSize(4000, 3000)));
    const QString runDir = QDir::currentPath();
    // The save writes to a "picture" folder relative to the current directory, so the test moves
    // into its own and goes back to runDir at the end.
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(QDir().mkdir("picture"));
    Window w;
    w->resize(1920, 1040);
    w.dialogs.fileAnswer = dir.filePath("big.jpg");
    click(w->paneButton(0, Add));
    click(w->paneButton(1, Add));
    // Fitted at 938 / 4000: a quarter of the pixels in each direction serves.
    QCOMPARE(w->pixmapOf(0).size(), QSize(1000, 750));
    // The item keeps the size of the full picture in scene units, so scale, fit and drag limits do
    // not depend on how many pixels are held.
    QCOMPARE(w->paneItem(0)->boundingRect().size(), QSizeF(4000, 3000));
    QCOMPARE(w->paneView(0)->xscale(), 938.0 / 4000);

    click(w->paneButton(0, OneToOne));
    QCOMPARE(w->pixmapOf(0).size(), QSize(4000, 3000));
    QCOMPARE(w->paneView(0)->xscale(), 1.0);

    // Saved as the full pictures paint: the same as the window drawn afterwards.
    QCOMPARE(w->pixmapOf(1).size(), QSize(1000, 750));
    w.dialogs.reply = QMessageBox::No;
    w->twinorasave();
    // Read straight after the call with no wait between, so the full picture must be in place by
    // the time the save returns.
    QCOMPARE(w->pixmapOf(1).size(), QSize(4000, 3000));
    const QStringList saved = QDir("picture").entryList({"diff*.png"});
    QCOMPARE(saved.size(), 1);
    // The saved image leaves out 32 pixels on the left and 48 at the top; the negative offset
    // below shifts the window so that those fall outside the pixmap.
    QPixmap again(w->width() - 32, w->height() - 48);
    w->render(&again, QPoint(-32, -48), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Both go to one pixel format first, since images of different formats do not compare equal.
    QCOMPARE(QImage("picture/" + saved[0]).convertToFormat(QImage::Format_RGB32),
             again.toImage().convertToFormat(QImage::Format_RGB32));
    QVERIFY(QDir::setCurrent(runDir));
}

QTEST_MAIN(tst_twinora)
#include "tst_twinora.moc"
