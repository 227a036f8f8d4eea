// The fast-capture window as the user meets it: started from the run folder on a private
// X server with a window manager and the simulated document camera, its picture dragged
// with the mouse onto a window that takes dropped images, and onto one that refuses the
// drop but pastes on Ctrl+V.

#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {
const QSize Frame(2592, 1944);
// The simulated page's marks: 1944 / 32 pixels from the edges, 1944 / 8 pixels wide.
const int MarkCentre = 1944 / 32 + 1944 / 16;
const QPoint AcceptAt(60, 60);
const QPoint PasteAt(60, 560);
const QSize TargetSize(400, 300);

// The page's three marks at their corners, a white fourth corner, at `scale` of the frame.
bool showsMarks(const QImage &image, QPoint origin, double scale)
{
    const int w = int(Frame.width() * scale), h = int(Frame.height() * scale);
    const int c = int(MarkCentre * scale);
    const struct { QPoint at; QColor colour; } marks[] = {
        {{c, c}, Qt::red}, {{w - c, c}, Qt::green}, {{c, h - c}, Qt::blue}, {{w - c, h - c}, Qt::white}};
    for (const auto &m : marks)
        if (!XSession::near(image.pixelColor(origin + m.at), m.colour, 24))
            return false;
    return true;
}

QString arg(int v) { return QString::number(v); }
} // namespace

class tst_e2e_tessle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheLivePicture();
    void dropTakesTheFullFrame();
    void refusedDropPastesFromTheClipboard();
    void cleanupTestCase();

private:
    void startProgram(QProcess &p, const QString &program, const QStringList &args);
    // Presses the left button at `from`, moves to `to` in steps and releases it there.
    void drag(QPoint from, QPoint to);
    QByteArray log(const QString &name) const
    {
        QFile f(dir.filePath(name + ".log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    XSession x;
    QTemporaryDir dir;
    QProcess tessle, accepting, pasting;
    QRect window; // tessle's inside on the screen
};

void tst_e2e_tessle::startProgram(QProcess &p, const QString &program, const QStringList &args)
{
    QProcessEnvironment env = x.env();
    env.insert("TOLVANE_SIMULATED_DEVICES", "doccam");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QStringLiteral(TOLVANE_RUN_DIR));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    QVERIFY2(p.waitForStarted(5000), qPrintable(program));
}

void tst_e2e_tessle::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY2(x.start("1280x1024x24"), qPrintable(x.why()));
    startProgram(accepting, TOLVANE_DROPTARGET,
                 {"accept", dir.filePath("dropped.png"), arg(AcceptAt.x()), arg(AcceptAt.y())});
    startProgram(pasting, TOLVANE_DROPTARGET,
                 {"paste", dir.filePath("pasted.png"), arg(PasteAt.x()), arg(PasteAt.y())});
    QVERIFY(!x.waitForWindow({"--name", "^droptarget-accept$"}).isEmpty());
    QVERIFY(!x.waitForWindow({"--name", "^droptarget-paste$"}).isEmpty());

    startProgram(tessle, "./tessle", {});
    const QString id = x.waitForWindow({"--class", "^tessle$"});
    QVERIFY2(!id.isEmpty(), "no tessle window");
    // xwininfo gives the inside's place on the screen (xdotool adds the frame to it).
    QMap<QString, int> g;
    for (const QByteArray &line : x.run("xwininfo", {"-id", id}).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            g[QString::fromLatin1(line.left(colon).trimmed())] = line.mid(colon + 1).trimmed().toInt();
    }
    window = QRect(g["Absolute upper-left X"], g["Absolute upper-left Y"], g["Width"], g["Height"]);
}

// One sixth of the 2592 x 1944 page, in the bottom-right region, upright.
void tst_e2e_tessle::showsTheLivePicture()
{
    QCOMPARE(window.size(), QSize(432, 324));
    // openbox and no panel: the available area is the whole screen.
    QCOMPARE(1280 - (window.right() + 1), 8);
    QCOMPARE(1024 - (window.bottom() + 1), 168);
    QTRY_VERIFY_WITH_TIMEOUT(showsMarks(x.screenshot(), window.topLeft(), 1 / 6.0), 15000);
}

void tst_e2e_tessle::dropTakesTheFullFrame()
{
    drag(window.center(), QRect(AcceptAt, TargetSize).center());
    QTRY_VERIFY_WITH_TIMEOUT(log("dropped.png").contains("drop"), 15000);
    QCOMPARE(log("dropped.png"), QByteArray("drop 2592x1944\n"));
    const QImage dropped(dir.filePath("dropped.png"));
    QCOMPARE(dropped.size(), Frame);
    QVERIFY(showsMarks(dropped, {0, 0}, 1.0));
}

// The target refuses the drop: tessle clicks where the pointer is and sends Ctrl+V, and
// the target pastes the frame the drag put on the clipboard. Nothing stays held down.
void tst_e2e_tessle::refusedDropPastesFromTheClipboard()
{
    drag(window.center(), QRect(PasteAt, TargetSize).center());
    QTRY_VERIFY_WITH_TIMEOUT(log("pasted.png").contains("paste"), 15000);
    const QList<QByteArray> events = log("pasted.png").split('\n');
    QCOMPARE(events.count("press"), 1);
    QCOMPARE(events.count("paste 2592x1944"), 1);
    const QImage pasted(dir.filePath("pasted.png"));
    QCOMPARE(pasted.size(), Frame);
    QVERIFY(showsMarks(pasted, {0, 0}, 1.0));
    QVERIFY(!QFile::exists(dir.filePath("dropped.png.part.png")));

    Display *display = XOpenDisplay(qPrintable(x.displayName()));
    QVERIFY(display);
    char keys[32];
    XQueryKeymap(display, keys);
    for (KeySym sym : {KeySym(XK_Control_L), KeySym(XK_Control_R), KeySym(XK_v)}) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        QVERIFY2(!(keys[code / 8] & (1 << (code % 8))), "a key stays down");
    }
    Window root, child;
    int rx, ry, wx, wy;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    XCloseDisplay(display);
    QCOMPARE(mask & (Button1Mask | ControlMask), 0u);
}

void tst_e2e_tessle::drag(QPoint from, QPoint to)
{
    x.run("xdotool", {"mousemove", arg(from.x()), arg(from.y())});
    x.run("xdotool", {"mousedown", "1"});
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        x.run("xdotool", {"mousemove", arg(p.x()), arg(p.y())});
        QThread::msleep(100);
    }
    x.run("xdotool", {"mousemove", arg(to.x() + 1), arg(to.y())}); // a last move over the target
    QThread::msleep(200);
    x.run("xdotool", {"mouseup", "1"});
}

void tst_e2e_tessle::cleanupTestCase()
{
    for (QProcess *p : {&tessle, &accepting, &pasting})
        XSession::end(*p);
    x.stop();
}

QTEST_GUILESS_MAIN(tst_e2e_tessle)
#include "tst_e2e_tessle.moc"
