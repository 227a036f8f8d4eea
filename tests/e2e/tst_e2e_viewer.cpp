// The camera viewer as the user meets it: started from the run folder on a private X
// server with a window manager and the simulated document camera. The live page shows
// upright and fitted and keeps changing; an arrow drawn with Pen2 by real pointer events
// appears over it; the Move tool pans the zoomed picture; Exit ends the program and the
// pens are stored.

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
    void moveToolPansThePicture();
    void exitEndsTheProgramAndStoresThePens();
    void cleanupTestCase();

private:
    QImage screenshot() const { return x.screenshot().convertToFormat(QImage::Format_RGB32); }
    void click(QPoint at)
    {
        x.run("xdotool", {"mousemove", arg(at.x()), arg(at.y())});
        QThread::msleep(150);
        x.run("xdotool", {"click", "1"});
        QThread::msleep(150);
    }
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

    XSession x;
    QTemporaryDir config;
    QProcess viewer;
    QRect picture; // where the fitted page shows on the screen
    QPoint arrowMiddle;
};

void tst_e2e_viewer::initTestCase()
{
    QVERIFY(config.isValid());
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
}

QTEST_GUILESS_MAIN(tst_e2e_viewer)
#include "tst_e2e_viewer.moc"
