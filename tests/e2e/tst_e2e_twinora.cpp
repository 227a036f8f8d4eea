// The comparison program as the user meets it: started from the run folder on a private
// X server with a window manager, fed a real picture-set datagram on 127.0.0.1:12345,
// and saving through the tool bar's Save button.

#include "xsession.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

namespace {
const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255);

// Centres of the three panes of "3 Div" on a 1920 × 1080 desktop: panes 624 × 1000
// from x = 36 every 628 pixels, from y = 48.
const QPoint PaneCentres[3] = {{348, 548}, {976, 548}, {1604, 548}};
// The tool bar (2, 48, 1916, 1032) centres its 512-pixel column: Save at y 48 + 260 + 480.
const QPoint SaveButton(2 + 16, 48 + 260 + 480 + 16);

// A tolerance of 16 leaves room for small shifts from drawing and scaling while Red, Green and
// Blue stay far apart.
bool near(const QColor &a, const QColor &b)
{
    return XSession::near(a, b, 16);
}
} // namespace

// Qt Test runs the slots in declaration order and they build on each other: the save test expects
// the panes that pictureSetFillsThreePanes() filled, in the program that initTestCase() started.
class tst_e2e_twinora : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureSetFillsThreePanes();
    void saveThroughTheToolBar();
    void cleanupTestCase();

private:
    // Names without their folder; an absent folder gives an empty list.
    QStringList savedFiles() const
    {
        return QDir(QStringLiteral(TOLVANE_RUN_DIR "/picture")).entryList({"diff*.png"}, QDir::Files);
    }
    // One pixel at the centre of each pane decides, so borders and the fit of the picture within
    // the pane do not matter.
    bool panesShow(const QImage &shot, const QColor (&colours)[3]) const
    {
        for (int i = 0; i < 3; ++i)
            if (!near(shot.pixelColor(PaneCentres[i]), colours[i]))
                return false;
        return true;
    }

    XSession x;
    QTemporaryDir dir;
    // The names present before the program started; what a save adds is found by subtracting them.
    QStringList before;
    QProcess program;
};

void tst_e2e_twinora::initTestCase()
{
    QVERIFY2(x.start("1920x1080x24"), qPrintable(x.why()));
    QVERIFY(dir.isValid());
    const struct { const char *name; QColor colour; QSize size; } pictures[] = {
        {"red.png", Red, QSize(800, 600)},
        {"green.png", Green, QSize(640, 480)},
        {"blue.png", Blue, QSize(1200, 900)},
    };
    for (const auto &p : pictures) {
        QImage image(p.size, QImage::Format_RGB32);
        image.fill(p.colour);
        QVERIFY(image.save(dir.filePath(p.name)));
    }
    // The desktop's opener, stood in for: it records its arguments instead of showing.
    QDir(dir.path()).mkdir("bin");
    QFile opener(dir.filePath("bin/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // Writes the argument count on the first line, then each argument on its own line, so a path
    // split at a space would show as a count above 1.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$OPENED_RECORD\"\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = x.env();
    env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
    env.insert("OPENED_RECORD", dir.filePath("opened.txt"));
    before = savedFiles();
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QStringLiteral(TOLVANE_RUN_DIR));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral("./twinora"), QStringList());
    QVERIFY(program.waitForStarted(5000));
    QVERIFY2(!x.waitForWindow({"--name", "^twinora$"}).isEmpty(), "no twinora window");
}

void tst_e2e_twinora::pictureSetFillsThreePanes()
{
    const QColor colours[3] = {Red, Green, Blue};
    // Rules out a match that was there before the datagram was sent.
    QVERIFY(!panesShow(x.screenshot(), colours));

    const QString text = "pagelens:pic1:" + dir.filePath("red.png") + "|pic2:" +
                         dir.filePath("green.png") + "|pic3:" + dir.filePath("blue.png") + "|pic4:";
    QUdpSocket sender;
    const QByteArray datagram = text.toUtf8();
    // UDP reports only that the datagram was handed over, and it is sent once; the wait for the
    // panes below is what shows it arrived.
    QCOMPARE(sender.writeDatagram(datagram, QHostAddress::LocalHost, 12345), qint64(datagram.size()));

    QTRY_VERIFY_WITH_TIMEOUT(panesShow(x.screenshot(), colours), 15000);
}

void tst_e2e_twinora::saveThroughTheToolBar()
{
    x.run("xdotool", {"mousemove", QString::number(SaveButton.x()), QString::number(SaveButton.y()),
                       "click", "1"});
    const QString box = x.waitForWindow({"--name", "^Save Sucess$"});
    QVERIFY2(!box.isEmpty(), "no confirmation box after Save");
    // Return must reach the box, so wait until it is the active window.
    x.run("xdotool", {"windowactivate", "--sync", box});
    x.run("xdotool", {"key", "--clearmodifiers", "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(x.waitForWindow({"--name", "^Save Sucess$"}, 200).isEmpty(), 10000);

    QStringList added = savedFiles();
    // Earlier pictures may lie in the folder; only the new name counts.
    for (const QString &f : before)
        added.removeAll(f);
    QCOMPARE(added.size(), 1);
    const QString path = QStringLiteral(TOLVANE_RUN_DIR "/picture/") + added.first();
    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(1920 - 32, 1080 - 48));
    // The saved picture starts at (32, 48) of the screen, so the first pane's centre (348, 548) is
    // found at (316, 500) in it.
    QVERIFY(near(saved.pixelColor(PaneCentres[0] - QPoint(32, 48)), Red));
    QVERIFY(near(saved.pixelColor(PaneCentres[2] - QPoint(32, 48)), Blue));

    // Return answered Yes: the file went to the desktop's opener as one argument.
    QFile record(dir.filePath("opened.txt"));
    // The shell creates the record empty before printf fills it, so existence alone is not enough.
    QTRY_VERIFY_WITH_TIMEOUT(record.exists() && record.size() > 0, 10000);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = record.readAll().split('\n');
    QCOMPARE(lines.value(0), QByteArray("1"));
    QCOMPARE(QUrl::fromEncoded(lines.value(1)).toLocalFile(), QDir::cleanPath(path));
    QFile::remove(path);
}

void tst_e2e_twinora::cleanupTestCase()
{
    for (const QString &f : savedFiles())
        if (!before.contains(f))
            QFile::remove(QStringLiteral(TOLVANE_RUN_DIR "/picture/") + f);
    XSession::end(program);
    x.stop();
}

// The test itself opens no window, so it can start without a display and bring up its own X
// server.
QTEST_GUILESS_MAIN(tst_e2e_twinora)
#include "tst_e2e_twinora.moc"
