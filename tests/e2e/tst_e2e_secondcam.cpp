// The viewer with two simulated cameras (the document camera and a webcam), on a private
// X server with a window manager: "Secondary Camera" shows the webcam's picture in the
// small window near the lower right corner (after the warning that the list's entry is
// the main camera); its exchange button puts the webcam in the main window and the
// document camera in the small one; with the launcher running, "Comparison" brings up
// ./twinora as the launcher's child.

#include "standins.h"
#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

namespace {
const QSize Screen(1280, 1024);
// The bottom bar on a 1280 x 1024 desktop without a panel.
const QPoint BottomBar(230, 963);
const QPoint SecondaryButton = BottomBar + QPoint(708 + 24, 24);
const QPoint CompareButton = BottomBar + QPoint(564 + 24, 24);
const QSize DocCam(2592, 1944);
const QSize Webcam(1920, 1080);

QString arg(int v) { return QString::number(v); }

// The centre of the simulated page's mark nearest each corner, in frame pixels.
int markCentre(const QSize &frame)
{
    return frame.height() / 32 + frame.height() / 16;
}

bool near(const QColor &a, const QColor &b)
{
    return XSession::near(a, b, 50);
}

// The four corner marks of a page shown upright in `area`.
bool showsPage(const QImage &shot, const QRect &area, const QSize &frame)
{
    const double scale = area.width() / double(frame.width());
    const int c = int(markCentre(frame) * scale);
    return near(shot.pixelColor(area.topLeft() + QPoint(c, c)), Qt::red)
           && near(shot.pixelColor(area.topRight() + QPoint(-c, c)), Qt::green)
           && near(shot.pixelColor(area.bottomLeft() + QPoint(c, -c)), Qt::blue);
}

// Screenshots are slow: wait by the clock, not by a count of tries.
bool eventually(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    for (clock.start(); clock.elapsed() < timeoutMs; QThread::msleep(100))
        if (condition())
            return true;
    return false;
}

// A page fitted into the whole screen, centred.
QRect fittedOnScreen(const QSize &frame)
{
    const double scale = qMin(double(Screen.width()) / frame.width(),
                              double(Screen.height()) / frame.height());
    const QSize shown(qRound(frame.width() * scale), qRound(frame.height() * scale));
    return QRect(QPoint((Screen.width() - shown.width()) / 2, (Screen.height() - shown.height()) / 2),
                 shown);
}
} // namespace

class tst_e2e_secondcam : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondaryWindowShowsTheWebcam();
    void swapExchangesThePictures();
    void comparisonBringsUpTwinora();
    void cleanupTestCase();

private:
    QImage screenshot() const { return x.screenshot().convertToFormat(QImage::Format_RGB32); }
    void click(QPoint at) { x.click(at); }
    // The secondary window's picture on the screen: its client area without the buttons.
    QRect secondaryPicture() const
    {
        const QString window = x.waitForWindow({"--name", "^    $"}, 5000);
        if (window.isEmpty())
            return QRect();
        // Where the client area really is: xwininfo's absolute corner, not the frame's.
        const QString info = QString::fromLatin1(x.run("xwininfo", {"-id", window}));
        const QRegularExpressionMatch m = QRegularExpression(
            "Absolute upper-left X: +(\\d+).*Absolute upper-left Y: +(\\d+).*"
            "Width: (\\d+).*Height: (\\d+)",
            QRegularExpression::DotMatchesEverythingOption).match(info);
        if (!m.hasMatch())
            return QRect();
        return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).toInt() - 32);
    }
    bool mainShows(const QSize &frame) const
    {
        return showsPage(screenshot(), fittedOnScreen(frame), frame);
    }

    XSession x;
    QTemporaryDir config;
    QProcess launcher;
    QProcess viewer;
};

void tst_e2e_secondcam::initTestCase()
{
    const QString runDir = QStringLiteral(TOLVANE_RUN_DIR);
    QVERIFY(QFileInfo(runDir + "/twinora").isExecutable());
    QVERIFY(config.isValid());
    QVERIFY2(x.start(QStringLiteral("%1x%2x24").arg(Screen.width()).arg(Screen.height())),
             qPrintable(x.why()));
    QProcessEnvironment env = x.env();
    env.insert("TOLVANE_SIMULATED_DEVICES", "doccam,webcam");
    env.insert("XDG_CONFIG_HOME", config.path());
    for (QProcess *program : {&launcher, &viewer}) {
        program->setProcessEnvironment(env);
        program->setWorkingDirectory(runDir);
        program->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    viewer.start(QStringLiteral("./WTolvane"), QStringList());
    QVERIFY2(viewer.waitForStarted(5000), "./WTolvane did not start");
    QVERIFY(eventually([&] { return mainShows(DocCam); }, 20000));
}

void tst_e2e_secondcam::secondaryWindowShowsTheWebcam()
{
    click(SecondaryButton);
    // The list's first entry is the main camera: warned, then the other device is taken.
    const QString box = x.waitForWindow({"--name", "^Erro!$"});
    QVERIFY2(!box.isEmpty(), "no conflict warning");
    x.run("xdotool", {"windowactivate", "--sync", box, "key", "Return"});

    QRect picture;
    QVERIFY(eventually([&] { return !(picture = secondaryPicture()).isEmpty(); }, 10000));
    QCOMPARE(picture.size(), QSize(320, 180)); // 16:9
    // Near the lower right corner: 328 from the right edge, above the bottom by the lift.
    QCOMPARE(picture.topLeft(), QPoint(Screen.width() - 328, Screen.height() - 180 - 168));
    QVERIFY(eventually([&] { return showsPage(screenshot(), picture, Webcam); }, 10000));
    // Live: the frame counter moves.
    const QImage first = screenshot().copy(picture);
    QVERIFY(eventually([&] { return screenshot().copy(picture) != first; }, 5000));
    QVERIFY(mainShows(DocCam));
}

void tst_e2e_secondcam::swapExchangesThePictures()
{
    const QRect before = secondaryPicture();
    QVERIFY(!before.isEmpty());
    click(before.topLeft() + QPoint(240 + 16, before.height() + 16));

    QVERIFY(eventually([&] { return mainShows(Webcam); }, 10000));
    // Black bands above and below the wide picture.
    QVERIFY(near(screenshot().pixelColor(Screen.width() / 2, 40), Qt::black));
    QRect after;
    QVERIFY(eventually([&] { return (after = secondaryPicture()).size() == QSize(320, 240); }, 10000));
    QVERIFY(eventually([&] { return showsPage(screenshot(), after, DocCam); }, 10000));
    QVERIFY(x.waitForWindow({"--name", "^Erro!$"}, 500).isEmpty());
}

void tst_e2e_secondcam::comparisonBringsUpTwinora()
{
    // Only now: the navigator in the corner stays above the small window's buttons.
    launcher.start(QStringLiteral("./Tolvane"), QStringList());
    QVERIFY2(launcher.waitForStarted(5000), "./Tolvane did not start");
    QVERIFY2(!x.waitForWindow({"--name", "Tolvane widget"}).isEmpty(), "no navigator");
    click(CompareButton);
    QList<qint64> compare;
    QElapsedTimer clock;
    for (clock.start(); clock.elapsed() < 15000 && compare.size() != 1; QThread::msleep(100))
        compare = StandIns::childrenNamed(launcher.processId(), "twinora");
    QCOMPARE(compare.size(), 1);
    QVERIFY2(!x.waitForWindow({"--onlyvisible", "--pid", arg(int(compare.first()))}, 20000).isEmpty(),
             "no comparison window");
    QCOMPARE(viewer.state(), QProcess::Running); // the viewer stays
}

void tst_e2e_secondcam::cleanupTestCase()
{
    XSession::end(viewer);
    XSession::end(launcher);
    x.stop();
}

QTEST_GUILESS_MAIN(tst_e2e_secondcam)
#include "tst_e2e_secondcam.moc"
