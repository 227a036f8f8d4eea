// The comparison window brought to the front again and again, as a file manager and the
// launcher's relay would: 500 rounds of an activate message followed, 0 to 150 ms later,
// by a picture set or another activate message; now and then the window is minimised
// first. After every round the window is mapped, 1920 × 1080 at the screen's corner and
// painted all over, and a picture set shows its pictures.

#include "xsession.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
const int Rounds = 500;
const int MinimiseEvery = 10;
const QSize ScreenSize(1920, 1080);
const int SampleStep = 36;   // every 36th row of the screen is looked at
const int SettleMs = 5000;   // a round that is not right by then has failed
const QColor Palette[] = {{230, 40, 40}, {40, 200, 60}, {50, 80, 230},
                          {240, 200, 30}, {200, 60, 220}, {40, 210, 220}};
const int PaletteSize = int(sizeof Palette / sizeof Palette[0]);

bool near(const QColor &a, const QColor &b)
{
    return XSession::near(a, b, 24);
}
} // namespace

class tst_e2e_twinora_front : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fiveHundredRounds();
    void cleanupTestCase();

private:
    struct Look
    {
        bool viewable = false;
        QRect geometry;
        int unpainted = 0;      // sampled pixels that are black: nothing was drawn there
        QList<int> colours;     // palette entries seen

        // In front, maximised, painted all over, showing the last picture set.
        bool right(const QList<int> &shown) const
        {
            return viewable && geometry == QRect(QPoint(0, 0), ScreenSize) && unpainted == 0
                   && (shown.isEmpty() || colours == shown);
        }
    };

    Look look() const;
    QString describe(const Look &l) const;
    void send(const QByteArray &datagram);
    QByteArray pictureSet(const QList<int> &pictures) const;
    QString picturePath(int i) const { return dir.filePath(QStringLiteral("p%1.png").arg(i)); }

    XSession x;
    QTemporaryDir dir;
    QProcess program;
    Display *display = nullptr;
    Window window = 0;
    QUdpSocket sender;
};

void tst_e2e_twinora_front::initTestCase()
{
    QVERIFY2(x.start(QStringLiteral("%1x%2x24").arg(ScreenSize.width()).arg(ScreenSize.height())),
             qPrintable(x.why()));
    QVERIFY(dir.isValid());
    for (int i = 0; i < PaletteSize; ++i) {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Palette[i]);
        QVERIFY(image.save(picturePath(i)));
    }
    program.setProcessEnvironment(x.env());
    program.setWorkingDirectory(QStringLiteral(TOLVANE_RUN_DIR));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral("./twinora"), QStringList());
    QVERIFY(program.waitForStarted(5000));
    const QString id = x.waitForWindow({"--name", "^twinora$"});
    QVERIFY2(!id.isEmpty(), "no twinora window");
    window = Window(id.toULong());
    display = XOpenDisplay(qPrintable(x.displayName()));
    QVERIFY(display);
}

// The window's state and a sample of what the screen shows: every SampleStep-th row.
tst_e2e_twinora_front::Look tst_e2e_twinora_front::look() const
{
    Look l;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return l;
    l.viewable = attributes.map_state == IsViewable;
    int x0 = 0, y0 = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x0, &y0, &child);
    l.geometry = QRect(x0, y0, attributes.width, attributes.height);

    bool seen[PaletteSize] = {};
    for (int y = SampleStep / 2; y < ScreenSize.height(); y += SampleStep) {
        XImage *row = XGetImage(display, DefaultRootWindow(display), 0, y, ScreenSize.width(), 1,
                                AllPlanes, ZPixmap);
        if (!row)
            continue;
        for (int px = 0; px < ScreenSize.width(); ++px) {
            const unsigned long p = XGetPixel(row, px, 0);
            const QColor c((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            if (c.red() < 13 && c.green() < 13 && c.blue() < 13)
                ++l.unpainted;
            for (int i = 0; i < PaletteSize; ++i)
                seen[i] |= near(c, Palette[i]);
        }
        XDestroyImage(row);
    }
    for (int i = 0; i < PaletteSize; ++i)
        if (seen[i])
            l.colours << i;
    return l;
}

QString tst_e2e_twinora_front::describe(const Look &l) const
{
    QStringList colours;
    for (int i : l.colours)
        colours << QString::number(i);
    return QStringLiteral("viewable %1, %2 × %3 at (%4, %5), %6 unpainted samples, pictures %7")
        .arg(l.viewable)
        .arg(l.geometry.width())
        .arg(l.geometry.height())
        .arg(l.geometry.x())
        .arg(l.geometry.y())
        .arg(l.unpainted)
        .arg(colours.join(QLatin1Char(',')));
}

void tst_e2e_twinora_front::send(const QByteArray &datagram)
{
    QCOMPARE(sender.writeDatagram(datagram, QHostAddress::LocalHost, 12345), qint64(datagram.size()));
}

QByteArray tst_e2e_twinora_front::pictureSet(const QList<int> &pictures) const
{
    QString text = QStringLiteral("pagelens:");
    for (int i = 0; i < pictures.size(); ++i)
        text += QStringLiteral("pic%1:").arg(i + 1) + picturePath(pictures[i]) + QLatin1Char('|');
    return (text + QStringLiteral("pic%1:").arg(pictures.size() + 1)).toUtf8();
}

void tst_e2e_twinora_front::fiveHundredRounds()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QList<int> shown; // the pictures of the last picture set, in the shown panes
    QElapsedTimer total;
    total.start();
    for (int round = 0; round < Rounds; ++round) {
        if (round % MinimiseEvery == MinimiseEvery - 1) {
            XIconifyWindow(display, window, DefaultScreen(display));
            XSync(display, False);
            QElapsedTimer wait;
            for (wait.start(); look().viewable && wait.elapsed() < SettleMs;)
                QThread::msleep(5);
        }
        send("activewindow");
        QThread::msleep(random.bounded(151));
        if (random.bounded(2) == 0) {
            send("activewindow");
        } else {
            QList<int> pictures;
            const int n = 1 + random.bounded(4);
            while (pictures.size() < n) {
                const int p = random.bounded(PaletteSize);
                if (!pictures.contains(p))
                    pictures << p;
            }
            send(pictureSet(pictures));
            std::sort(pictures.begin(), pictures.end());
            shown = pictures;
        }

        Look l;
        QElapsedTimer wait;
        for (wait.start(); !(l = look()).right(shown) && wait.elapsed() < SettleMs;)
            QThread::msleep(5);
        QVERIFY2(l.right(shown),
                 qPrintable(QStringLiteral("round %1 (seed %2): %3").arg(round).arg(seed).arg(describe(l))));
    }
    qInfo("%d rounds in %lld ms", Rounds, total.elapsed());
}

void tst_e2e_twinora_front::cleanupTestCase()
{
    if (display)
        XCloseDisplay(display);
    XSession::end(program);
    x.stop();
}

QTEST_GUILESS_MAIN(tst_e2e_twinora_front)
#include "tst_e2e_twinora_front.moc"
