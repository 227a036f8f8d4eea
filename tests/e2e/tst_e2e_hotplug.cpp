// The camera viewer with the simulated document camera pulled out and plugged back in
// from outside, through the cables' control file, on a private X server with a window
// manager: each time, the notice comes over the last picture, which stands still, and
// goes again with the live page, the arrow drawn before still on it. Exit then ends the
// program normally.

#include "cabledviewer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QSize Screen(1280, 1024);
const QSize Frame = CabledViewer::Page;
const int Cycles = 3;
// Panels on a 1280 x 1024 desktop without a panel: the left panel at (8, 382), the
// bottom bar at (230, 963).
const QPoint Pen2Button(8 + 32 + 16, 382 + 32 + 16);
const QPoint ExitButton(230 + 756 + 24, 963 + 24);
// The notice: centred across the view, 48 pixels from its top.
const QRect NoticeArea(Screen.width() / 2 - 100, 52, 200, 24);

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return XSession::near(a, b, tolerance);
}

QString arg(int v) { return QString::number(v); }
} // namespace

class tst_e2e_hotplug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheLivePage();
    void drawsAnArrow();
    void pictureComesBackAfterEachReplug();
    void exitEndsTheProgram();
    void cleanupTestCase();

private:
    QImage screenshot() const { return x.screenshot().convertToFormat(QImage::Format_RGB32); }
    void pull(const QStringList &cameras) { QVERIFY(CableFile::write(control(), cameras)); }
    QString control() const { return dir.filePath(QStringLiteral("unplugged")); }
    // The red of the notice over the white page.
    int noticePixels(const QImage &shot) const
    {
        int n = 0;
        for (int y = NoticeArea.top(); y <= NoticeArea.bottom(); ++y)
            for (int xx = NoticeArea.left(); xx <= NoticeArea.right(); ++xx) {
                const QColor c = shot.pixelColor(xx, y);
                n += c.red() > 130 && c.red() - c.green() > 80 && c.red() - c.blue() > 80;
            }
        return n;
    }
    bool marksShown(const QImage &shot) const
    {
        const double scale = picture.width() / double(Frame.width());
        const int c = int((1944 / 32 + 1944 / 16) * scale);
        return near(shot.pixelColor(picture.topLeft() + QPoint(c, c)), Qt::red)
               && near(shot.pixelColor(picture.topRight() + QPoint(-c, c)), Qt::green)
               && near(shot.pixelColor(picture.bottomLeft() + QPoint(c, -c)), Qt::blue);
    }
    bool blueNear(const QImage &shot, QPoint at) const { return XSession::colourAround(shot, at, QColor(0, 0, 255)); }
    // The picture without the notice's rows.
    QImage page(const QImage &shot) const { return shot.copy(picture.adjusted(0, 120, 0, 0)); }

    XSession x;
    QTemporaryDir dir;
    QProcess viewer;
    QRect picture;
    QPoint arrowMiddle;
};

void tst_e2e_hotplug::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY2(x.start(QStringLiteral("%1x%2x24").arg(Screen.width()).arg(Screen.height())), qPrintable(x.why()));
    pull({});
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY2(CabledViewer::start(viewer, x, control(), dir.filePath("config")), "./WTolvane did not start");
    picture = CabledViewer::fittedPage(Screen);
}

void tst_e2e_hotplug::showsTheLivePage()
{
    QImage first;
    QTRY_VERIFY_WITH_TIMEOUT(marksShown(first = screenshot()), 20000);
    QCOMPARE(noticePixels(first), 0);
    QTRY_VERIFY_WITH_TIMEOUT(page(screenshot()) != page(first), 5000);
}

void tst_e2e_hotplug::drawsAnArrow()
{
    x.click(Pen2Button);
    const QPoint from = picture.center() + QPoint(-200, 100), to = picture.center() + QPoint(100, 250);
    x.run("xdotool", {"mousemove", arg(from.x()), arg(from.y())});
    x.run("xdotool", {"mousedown", "1"});
    for (int i = 1; i <= 10; ++i) {
        const QPoint p = from + (to - from) * i / 10;
        x.run("xdotool", {"mousemove", arg(p.x()), arg(p.y())});
        QThread::msleep(40);
    }
    x.run("xdotool", {"mouseup", "1"});
    arrowMiddle = (from + to) / 2;
    QTRY_VERIFY_WITH_TIMEOUT(blueNear(screenshot(), arrowMiddle), 5000);
}

void tst_e2e_hotplug::pictureComesBackAfterEachReplug()
{
    for (int cycle = 0; cycle < Cycles; ++cycle) {
        pull({"doccam"});
        QImage away;
        QTRY_VERIFY2_WITH_TIMEOUT(noticePixels(away = screenshot()) > NoticeArea.width() * NoticeArea.height() / 4,
                                  qPrintable(QStringLiteral("no notice in cycle %1").arg(cycle)), 5000);
        // The last picture stands, with the arrow, while the camera is away.
        QThread::msleep(300);
        const QImage still = screenshot();
        QVERIFY2(page(still) == page(away), "the picture moves without its camera");
        QVERIFY(marksShown(still));
        QVERIFY(blueNear(still, arrowMiddle));

        pull({});
        // Back: the notice gone and the page moving again.
        QImage live;
        QTRY_VERIFY2_WITH_TIMEOUT(noticePixels(live = screenshot()) == 0 && page(live) != page(still),
                                  qPrintable(QStringLiteral("no live picture in cycle %1").arg(cycle)), 5000);
        QVERIFY(marksShown(live)); // the same size, fitted as before
        QVERIFY2(blueNear(live, arrowMiddle), "the arrow went with the camera");
    }
}

void tst_e2e_hotplug::exitEndsTheProgram()
{
    x.click(ExitButton);
    QVERIFY2(viewer.waitForFinished(10000), "the viewer did not end");
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(viewer.exitCode(), 0);
}

void tst_e2e_hotplug::cleanupTestCase()
{
    XSession::end(viewer);
    x.stop();
}

QTEST_GUILESS_MAIN(tst_e2e_hotplug)
#include "tst_e2e_hotplug.moc"
