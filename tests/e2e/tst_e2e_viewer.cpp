// The camera viewer as the user meets it: started from the run folder on a private X
// server with a window manager and the simulated document camera. The live page shows
// upright and fitted and keeps changing; an arrow drawn with Pen2 by real pointer events
// appears over it; the Move tool pans the zoomed picture; Exit ends the program and the
// pens are stored. Capture stores the page and the arrow at the capture size, and 1024 x 768
// after Speed Priority; the optical zoom button held moves the camera's zoom and its
// ratio shows; a snapshot into a folder that became read-only says so. From the keyboard:
// Ctrl+Z and Ctrl+Shift+Z undo and redo an arrow, M mirrors the picture on screen and in a
// capture, Space freezes the page.

#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
const QSize Screen(1280, 1024);
const QSize Frame(2592, 1944);
// The simulated page's marks: 1944 / 32 pixels from the edges, 1944 / 8 pixels wide.
const int MarkCentre = 1944 / 32 + 1944 / 16;
// Panels on a 1280 x 1024 desktop without a panel: the left panel at (8, 382), the
// bottom bar at (230, 963).
const QPoint Pen2Button(8 + 32 + 16, 382 + 32 + 16);
const QPoint MoveButton(8 + 16 + 16, 382 + 16);
const QPoint ExitButton(230 + 756 + 24, 963 + 24);
const QPoint FixSizeButton(230 + 192 + 24, 963 + 24);
const QPoint SpeedButton(230 + 240 + 24, 963 + 24);
const QPoint CaptureButton(230 + 612 + 24, 963 + 24);
// The side channel's optical panel at the bottom left: zoom in at (96, 0), the ratio
// label from x 144 (the bottom bar covers it from x 230).
const QPoint OpticalZoomIn(96 + 24, 963 + 24);
const QRect RatioLabel(146, 965, 80, 44);

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return XSession::near(a, b, tolerance);
}

QString arg(int v) { return QString::number(v); }

// The centre of the pixels of `colour` inside `area`, or (-1, -1).
QPoint centreOf(const QImage &shot, const QColor &colour, const QRect &area)
{
    qint64 sx = 0, sy = 0, n = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (near(shot.pixelColor(x, y), colour, 30)) {
                sx += x;
                sy += y;
                ++n;
            }
    return n ? QPoint(int(sx / n), int(sy / n)) : QPoint(-1, -1);
}
} // namespace

class tst_e2e_viewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheLivePageUprightAndFitted();
    void drawsAnArrowWithPen2();
    void captureStoresThePageAndTheArrow();
    void keysUndoMirrorAndFreeze();
    void moveToolPansThePicture();
    void heldZoomInMovesTheOpticalZoom();
    void speedPriorityCapturesTheSmallSize();
    void readOnlyFolderShowsTheFailure();
    void exitEndsTheProgramAndStoresThePens();
    void cleanupTestCase();

private:
    QImage screenshot() const { return x.screenshot().convertToFormat(QImage::Format_RGB32); }
    void click(QPoint at) { x.click(at); }
    void drag(QPoint from, QPoint to)
    {
        x.run("xdotool", {"mousemove", arg(from.x()), arg(from.y())});
        x.run("xdotool", {"mousedown", "1"});
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            x.run("xdotool", {"mousemove", arg(p.x()), arg(p.y())});
            QThread::msleep(40);
        }
        x.run("xdotool", {"mouseup", "1"});
        QThread::msleep(300);
    }

    // Clicks Capture, answers No to the confirmation and returns the new snapshot.
    QImage capture()
    {
        const QStringList before = snapshots();
        click(CaptureButton);
        const QString box = x.waitForWindow({"--name", "^Save Sucessed$"});
        if (box.isEmpty())
            return QImage();
        x.run("xdotool", {"windowactivate", "--sync", box, "key", "Escape"});
        QThread::msleep(300);
        QStringList added = snapshots();
        for (const QString &old : before)
            added.removeAll(old);
        return added.size() == 1 ? QImage(pictures.filePath(added.first())) : QImage();
    }
    void key(const QString &keys)
    {
        x.run("xdotool", {"key", "--clearmodifiers", keys});
        QThread::msleep(400);
    }
    bool blueNear(const QImage &shot, QPoint at) const { return XSession::colourAround(shot, at, QColor(0, 0, 255)); }
    QStringList snapshots() const { return QDir(pictures.path()).entryList(QDir::Files); }
    int redPixels(const QImage &shot, const QRect &area) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int xx = area.left(); xx <= area.right(); ++xx)
                n += shot.pixelColor(xx, y).red() > 150 && shot.pixelColor(xx, y).green() < 80;
        return n;
    }

    XSession x;
    QTemporaryDir config;
    QTemporaryDir pictures;
    bool readOnlyMount = false;
    QProcess viewer;
    QRect picture; // where the fitted page shows on the screen
    QPoint arrowMiddle;
};

void tst_e2e_viewer::initTestCase()
{
    QVERIFY(config.isValid());
    QVERIFY(pictures.isValid());
    QSettings(config.filePath("kelbrin-tech/worksetting.conf"), QSettings::IniFormat)
        .setValue("imagedir", pictures.path());
    QVERIFY2(x.start(QStringLiteral("%1x%2x24").arg(Screen.width()).arg(Screen.height())),
             qPrintable(x.why()));
    QProcessEnvironment env = x.env();
    env.insert("TOLVANE_SIMULATED_DEVICES", "doccam");
    env.insert("XDG_CONFIG_HOME", config.path());
    viewer.setProcessEnvironment(env);
    viewer.setWorkingDirectory(QStringLiteral(TOLVANE_RUN_DIR));
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(QStringLiteral("./WTolvane"), QStringList());
    QVERIFY2(viewer.waitForStarted(5000), "./WTolvane did not start");

    // Fitted into the whole screen (openbox, no panel): 2592 x 1944 at 1280 / 2592, centred.
    const double scale = qMin(double(Screen.width()) / Frame.width(),
                              double(Screen.height()) / Frame.height());
    const QSize shown(qRound(Frame.width() * scale), qRound(Frame.height() * scale));
    picture = QRect(QPoint((Screen.width() - shown.width()) / 2,
                           (Screen.height() - shown.height()) / 2),
                    shown);
}

void tst_e2e_viewer::showsTheLivePageUprightAndFitted()
{
    const double scale = picture.width() / double(Frame.width());
    const int c = int(MarkCentre * scale);
    const struct { QPoint at; QColor colour; } marks[] = {
        {picture.topLeft() + QPoint(c, c), Qt::red},
        {picture.topRight() + QPoint(-c, c), Qt::green},
        {picture.bottomLeft() + QPoint(c, -c), Qt::blue},
        {picture.bottomRight() + QPoint(-c, -c), Qt::white},
    };
    auto marksShown = [&](const QImage &shot) {
        for (const auto &m : marks)
            if (!near(shot.pixelColor(m.at), m.colour))
                return false;
        return true;
    };
    QImage first;
    QTRY_VERIFY_WITH_TIMEOUT(marksShown(first = screenshot()), 20000);
    // Black around the fitted page, none of it cut: the page fills the width.
    QVERIFY(near(first.pixelColor(picture.center().x(), 4), Qt::black));
    // Live: the frame counter moves.
    QTRY_VERIFY_WITH_TIMEOUT(screenshot().copy(picture) != first.copy(picture), 5000);
}

void tst_e2e_viewer::drawsAnArrowWithPen2()
{
    click(Pen2Button);
    const QPoint from = picture.center() + QPoint(-200, 100), to = picture.center() + QPoint(100, 250);
    drag(from, to);
    const QImage shot = screenshot();
    // Pen 2 draws blue arrows; look around the middle of the shaft.
    const QPoint middle = arrowMiddle = (from + to) / 2;
    bool blue = false;
    for (int dy = -4; dy <= 4 && !blue; ++dy)
        for (int dx = -4; dx <= 4 && !blue; ++dx)
            blue = near(shot.pixelColor(middle + QPoint(dx, dy)), QColor(0, 0, 255), 60);
    QVERIFY2(blue, "no blue shaft on screen");
}

void tst_e2e_viewer::captureStoresThePageAndTheArrow()
{
    const QImage shot = capture();
    QCOMPARE(shot.size(), Frame);
    // Upright: each mark in its corner.
    const int c = MarkCentre;
    QVERIFY(near(shot.pixelColor(c, c), Qt::red));
    QVERIFY(near(shot.pixelColor(Frame.width() - c, c), Qt::green));
    QVERIFY(near(shot.pixelColor(c, Frame.height() - c), Qt::blue));
    QVERIFY(near(shot.pixelColor(Frame.width() - c, Frame.height() - c), Qt::white));
    // The arrow drawn on screen, at its place on the page.
    const double scale = picture.width() / double(Frame.width());
    const QPoint onPage = ((arrowMiddle - picture.topLeft()) / scale);
    const QPoint found = centreOf(shot, QColor(0, 0, 255), QRect(onPage - QPoint(30, 30), QSize(60, 60)));
    QVERIFY2(found.x() >= 0, "no arrow in the capture");
}

void tst_e2e_viewer::keysUndoMirrorAndFreeze()
{
    // A second arrow, away from the first; Ctrl+Z takes it off the screen, Ctrl+Shift+Z
    // brings it back.
    const QPoint from = picture.center() + QPoint(260, -300), to = picture.center() + QPoint(460, -200);
    const QPoint second = (from + to) / 2;
    drag(from, to);
    QVERIFY(blueNear(screenshot(), second));
    key("ctrl+z");
    QImage shot = screenshot();
    QVERIFY2(!blueNear(shot, second), "the second arrow is still there");
    QVERIFY2(blueNear(shot, arrowMiddle), "the first arrow went too");
    key("ctrl+shift+z");
    QVERIFY(blueNear(screenshot(), second));
    key("ctrl+z"); // as it was: one arrow

    // M mirrors the picture on screen and in a capture.
    const double scale = picture.width() / double(Frame.width());
    const int c = int(MarkCentre * scale);
    key("m");
    shot = screenshot();
    QVERIFY(near(shot.pixelColor(picture.topRight() + QPoint(-c, c)), Qt::red));
    QVERIFY(near(shot.pixelColor(picture.topLeft() + QPoint(c, c)), Qt::green));
    const QImage mirrored = capture();
    QCOMPARE(mirrored.size(), Frame);
    QVERIFY(near(mirrored.pixelColor(Frame.width() - MarkCentre, MarkCentre), Qt::red));
    key("m");
    QTRY_VERIFY_WITH_TIMEOUT(near(screenshot().pixelColor(picture.topLeft() + QPoint(c, c)), Qt::red),
                             3000);

    // Space freezes the page's frame counter and lets it run again.
    key("space");
    const QImage frozen = screenshot().copy(picture);
    QThread::msleep(1000);
    QCOMPARE(screenshot().copy(picture), frozen);
    key("space");
    QTRY_VERIFY_WITH_TIMEOUT(screenshot().copy(picture) != frozen, 5000);
}

void tst_e2e_viewer::moveToolPansThePicture()
{
    // Zoomed in about the arrow with the wheel: it stays under the mouse.
    auto arrowAround = [this](QPoint p) {
        return centreOf(screenshot(), QColor(0, 0, 255), QRect(p - QPoint(250, 250), QSize(500, 500)));
    };
    const QPoint fitted = arrowAround(arrowMiddle);
    QVERIFY(fitted.x() > 0);
    x.run("xdotool", {"mousemove", arg(arrowMiddle.x()), arg(arrowMiddle.y())});
    for (int i = 0; i < 8; ++i)
        x.run("xdotool", {"click", "4"});
    QThread::msleep(500);
    const QPoint zoomed = arrowAround(arrowMiddle);
    QVERIFY2((zoomed - fitted).manhattanLength() < 30, "the wheel did not zoom about the mouse");

    // Dragged with the hand, the picture follows the pointer.
    click(MoveButton);
    const QPoint before = arrowAround(arrowMiddle);
    QVERIFY(before.x() > 0);
    const QPoint from(640, 300), to(790, 400);
    drag(from, to);
    const QPoint after = arrowAround(before + (to - from));
    QVERIFY2((after - before - (to - from)).manhattanLength() < 40,
             qPrintable(QString("mark from %1,%2 to %3,%4").arg(before.x()).arg(before.y())
                            .arg(after.x()).arg(after.y())));
}

void tst_e2e_viewer::heldZoomInMovesTheOpticalZoom()
{
    click(FixSizeButton);
    const double scale = picture.width() / double(Frame.width());
    const QRect topLeftQuarter(picture.topLeft(), picture.size() / 2);
    const QPoint centre = picture.center();
    const QImage before = screenshot();
    const QPoint markBefore = centreOf(before, Qt::red, topLeftQuarter);
    QVERIFY(markBefore.x() >= 0);
    QCOMPARE(redPixels(before, RatioLabel), 0); // no ratio before the first zoom

    x.run("xdotool", {"mousemove", arg(OpticalZoomIn.x()), arg(OpticalZoomIn.y())});
    x.run("xdotool", {"mousedown", "1"});
    QThread::msleep(800);
    const QImage held = screenshot();
    QThread::msleep(800);
    x.run("xdotool", {"mouseup", "1"});
    QThread::msleep(500);
    const QImage after = screenshot();

    // The ratio shows while held and changes with the zoom.
    QVERIFY(redPixels(held, RatioLabel) > 20);
    QVERIFY(redPixels(after, RatioLabel) > 20);
    QVERIFY(held.copy(RatioLabel) != after.copy(RatioLabel));
    // The page grew about its centre: the red mark moved outwards, or out of the picture.
    const QPoint markAfter = centreOf(after, Qt::red, topLeftQuarter);
    QVERIFY2(markAfter.x() < 0 || (markAfter - centre).manhattanLength()
                                      > (markBefore - centre).manhattanLength() + int(20 * scale),
             qPrintable(QString("mark at %1,%2").arg(markAfter.x()).arg(markAfter.y())));
    // Released: the zoom stands.
    QThread::msleep(500);
    QCOMPARE(screenshot().copy(RatioLabel), after.copy(RatioLabel));
}

void tst_e2e_viewer::speedPriorityCapturesTheSmallSize()
{
    click(SpeedButton);
    QThread::msleep(1500); // the camera reopened and the first small frame shown
    QCOMPARE(capture().size(), QSize(1024, 768));
}

void tst_e2e_viewer::readOnlyFolderShowsTheFailure()
{
    // The chosen folder becomes read-only under the running viewer.
    readOnlyMount = QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro", "tmpfs", pictures.path()}) == 0;
    if (!readOnlyMount)
        QSKIP("mounting a read-only folder needs the right to mount");
    click(CaptureButton);
    const QString box = x.waitForWindow({"--name", "^Save Failed$"}, 5000);
    QVERIFY2(!box.isEmpty(), "no failure shown");
    QVERIFY(x.waitForWindow({"--name", "^Save Sucessed$"}, 500).isEmpty());
    x.run("xdotool", {"windowactivate", "--sync", box, "key", "Return"});
    QThread::msleep(300);
    QVERIFY(snapshots().isEmpty());
}

void tst_e2e_viewer::exitEndsTheProgramAndStoresThePens()
{
    click(ExitButton);
    QVERIFY2(viewer.waitForFinished(10000), "the viewer did not end");
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(viewer.exitCode(), 0);
    QSettings stored(config.filePath("kelbrin-tech/worksetting.conf"), QSettings::IniFormat);
    QCOMPARE(stored.value("pen2_width").toInt(), 5);
    QCOMPARE(stored.value("pen2_Shape").toInt(), 8); // the arrow
    QCOMPARE(stored.value("pen2_Color").toUInt(), QColor(0, 0, 255).rgba());
}

void tst_e2e_viewer::cleanupTestCase()
{
    XSession::end(viewer);
    x.stop();
    if (readOnlyMount)
        QProcess::execute("umount", {pictures.path()});
}

QTEST_GUILESS_MAIN(tst_e2e_viewer)
#include "tst_e2e_viewer.moc"
