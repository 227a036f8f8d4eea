/*
 * Sends UDP messages to the window over the loopback address and checks its answer: a picture set
 * fills panes and picks a split, an activate message brings the window forward, and malformed
 * input loads nothing. pictureSetText() builds a message, deliver() sends it from a real socket
 * and runs the event loop until the window's listener has read it, and the tests then look at
 * panes, split buttons and window state. initTestCase() has to run first, because it fills the
 * temporary folder the other tests read. Each test makes its own Window, so only those files are
 * shared.
 */
#include "comparefixture.h"
#include "compare/pgraphicsview.h"

#include <QGraphicsPixmapItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <sys/stat.h>

namespace {
// Entry n-1 is the top button index of split n. The indexes jump from 3 to 7, so split 5 is button
// 7, not button 4.
const int SplitButton[] = {0, 1, 2, 3, 7, 8, 9};

// Returns the split from 1 to 7, or 0 when none of its buttons is checked.
int checkedSplit(const twinora *w)
{
    for (int m = 0; m < 7; ++m)
        if (w->topButton(SplitButton[m])->isChecked())
            return m + 1;
    return 0;
}

// Each path sits between its own marker and a '|', and one further marker without a path closes
// the text: paths a and b give "pagelens:pic1:a|pic2:b|pic3:".
QByteArray pictureSetText(const QStringList &paths)
{
    QString text = QStringLiteral("pagelens:");
    for (int i = 0; i < paths.size(); ++i)
        text += QStringLiteral("pic%1:").arg(i + 1) + paths[i] + QLatin1Char('|');
    text += QStringLiteral("pic%1:").arg(paths.size() + 1);
    return text.toUtf8();
}
// Every window state the widget enters, in order.
struct StateRecorder : QObject
{
    explicit StateRecorder(QWidget *w) : w(w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Qt sends this event after the state has changed, so windowState() is already the new
        // one. The active flag is masked out because gaining focus is not a step the tests count.
        if (e->type() == QEvent::WindowStateChange)
            states << int(w->windowState() & ~Qt::WindowActive);
        return false;
    }
    QWidget *w;
    QList<int> states;
};

// Qt's messages while it lives, as one text.
struct MessageRecorder
{
    MessageRecorder() { previous = qInstallMessageHandler(&MessageRecorder::record); current = this; }
    ~MessageRecorder()
    {
        // The handler goes back before current is cleared, because record() dereferences current.
        // As current is one static pointer, only one recorder may live at a time.
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        current->text += message + QLatin1Char('\n');
    }
    QString text;
    QtMessageHandler previous;
    static MessageRecorder *current;
};
MessageRecorder *MessageRecorder::current = nullptr;
} // namespace

class tst_twinora_messages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listensOnLoopbackOnly();
    void pictureSet_data();
    void pictureSet();
    void burstLoadsItsLastPictureSet();
    void bringToFront_data();
    void bringToFront();
    void nulInACountedField();
    void badInput_data();
    void badInput();
    void activateVariants();

private:
    // Sends the datagrams at once and returns when the window has read them all.
    void deliver(Window &w, const QList<QByteArray> &datagrams)
    {
        QUdpSocket *listener = w->findChild<QUdpSocket *>();
        // The spy exists before anything is sent, so the first readyRead cannot be missed.
        QSignalSpy read(listener, &QUdpSocket::readyRead);
        QUdpSocket sender;
        // No event loop runs between the writes, so a whole burst can queue up before the window
        // reads. An empty datagram is sent too: writeDatagram() then returns 0, which equals its
        // size.
        for (const QByteArray &d : datagrams)
            QCOMPARE(sender.writeDatagram(d, QHostAddress::LocalHost, w->boundPort()), qint64(d.size()));
        // Both conditions are needed: before the first datagram arrives nothing is pending either,
        // and the wait would end too early.
        QTRY_VERIFY(read.count() > 0 && !listener->hasPendingDatagrams());
        w.settle();
    }
    QString pic(int i) const { return dir.filePath(QStringLiteral("pic%1.png").arg(i)); }

    // Filled once by initTestCase() and removed from disk together with the test object.
    QTemporaryDir dir;
};

// Sixteen solid pictures, picture i being 10·i + 100 pixels wide.
void tst_twinora_messages::initTestCase()
{
    QVERIFY(dir.isValid());
    for (int i = 1; i <= 16; ++i)
        QVERIFY(writePicture(pic(i), QSize(100 + 10 * i, 80), QColor::fromHsv(20 * i, 255, 255)));
    // The folder, the FIFO and the text file are what "@folder", "@fifo" and "@text" in
    // pictureSet_data() resolve to.
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo.png")).constData(), 0600), 0);
    QFile text(dir.filePath("text.png"));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("no picture") > 0);
    setImageDir(QString());
}

void tst_twinora_messages::listensOnLoopbackOnly()
{
    Window w;
    QCOMPARE(w->boundAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(w->boundPort() != 0);
}

void tst_twinora_messages::pictureSet_data()
{
    QTest::addColumn<QStringList>("fields");    // "@n" stands for picture n
    QTest::addColumn<int>("split");             // the split afterwards
    QTest::addColumn<QList<int>>("widths");     // picture widths of the first panes, 0 = empty

    // The split follows the number of fields that name an existing regular file: 3 give split 3, 6
    // give split 5, 7 give split 6 and 10 give split 7. A closing 0 checks that the pane after the
    // last picture stays empty.
    QTest::newRow("three") << QStringList{"@1", "@2", "@3"} << 3 << QList<int>{110, 120, 130, 0};
    QTest::newRow("one") << QStringList{"@5"} << 1 << QList<int>{150, 0};
    QTest::newRow("six") << QStringList{"@1", "@2", "@3", "@4", "@5", "@6"} << 5
                         << QList<int>{110, 120, 130, 140, 150, 160, 0};
    QTest::newRow("seven") << QStringList{"@1", "@2", "@3", "@4", "@5", "@6", "@7"} << 6
                           << QList<int>{110, 120, 130, 140, 150, 160, 170, 0};
    // 999 is not a width: pictureSet() reads it as 260, the picture put into pane 16 before the
    // message.
    QTest::newRow("ten, the rest kept")
        << QStringList{"@1", "@2", "@3", "@4", "@5", "@6", "@7", "@8", "@9", "@10"} << 7
        << QList<int>{110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 0, 0, 0, 0, 0, 999};
    // The count decides, not which fields are good: pane 1 gets the missing file.
    QTest::newRow("first missing") << QStringList{"/no/such.png", "@2", "@3", "@4"} << 3
                                   << QList<int>{0, 120, 130, 0};
    // 2 is also the split of a window that got no picture set, as activateVariants() expects.
    QTest::newRow("none exist") << QStringList{"/no/such.png", "", "@folder"} << 2 << QList<int>{0, 0};
    // Never opened: folders, FIFOs (a read would block) and devices.
    QTest::newRow("fifo, device and folder")
        << QStringList{"@fifo", "@1", "/dev/zero", "@folder", "@2"} << 2 << QList<int>{0, 110, 0};
    // The text file exists, so it counts towards the split although its pane stays empty;
    // otherwise the split would be 1.
    QTest::newRow("not a picture") << QStringList{"@text", "@3"} << 2 << QList<int>{0, 130};
}

void tst_twinora_messages::pictureSet()
{
    QFETCH(QStringList, fields);
    QFETCH(int, split);
    QFETCH(QList<int>, widths);
    // The named tokens are tested first, since "@fifo" also starts with '@' and toInt() would turn
    // it into picture 0. Plain paths and empty fields go out unchanged.
    for (QString &f : fields) {
        if (f == "@fifo" || f == "@folder" || f == "@text")
            f = dir.filePath(f.mid(1) + (f == "@folder" ? "" : ".png"));
        else if (f.startsWith('@'))
            f = pic(f.mid(1).toInt());
    }
    Window w;
    // Pane 16 holds a picture from before.
    w.dialogs.fileAnswer = pic(16);
    emit w->paneView(15)->mouseDbClick();
    w.settle();
    // Picture 16 is 100 + 10·16 = 260 wide. Without this check, a failed load here would look like
    // a pane cleared by the message.
    QCOMPARE(w->pixmapOf(15).width(), 260);

    deliver(w, {pictureSetText(fields)});
    QCOMPARE(checkedSplit(w.w), split);
    for (int k = 0; k < widths.size(); ++k) {
        const int expected = widths[k] == 999 ? 260 : widths[k];
        QCOMPARE(w->pixmapOf(k).width(), expected);
    }
    // A loaded pane pages through the picture's folder from the picture's place, fitted.
    if (widths[0] == 110) {
        QCOMPARE(w->folderOf(0).absolutePath(), dir.path());
        // value() yields an empty entry for an index out of range, so a wrong index fails the
        // comparison instead of crashing.
        QCOMPARE(w->folderOf(0).entryInfoList().value(w->indexOf(0)).absoluteFilePath(), pic(1));
        QVERIFY(w->paneView(0)->xscale() != 1.0);
    }
}

// A burst read in one pass loads only its last picture set; an activate message after a
// picture set still brings the minimised window back.
void tst_twinora_messages::burstLoadsItsLastPictureSet()
{
    Window w;
    w->showMinimized();
    deliver(w, {pictureSetText({pic(1), pic(2), pic(3)}), "activewindow",
                pictureSetText({pic(5), pic(6)}), "activewindow", "xx",
                pictureSetText({pic(4)}), "activewindow"});
    QCOMPARE(checkedSplit(w.w), 1);
    QCOMPARE(w->pixmapOf(0).width(), 140);
    // A picture set leaves panes beyond its own alone, so had the first set been loaded, pictures
    // 2 and 3 would still be in panes 2 and 3.
    for (int k = 1; k < twinora::PaneCount; ++k)
        QVERIFY(w->pixmapOf(k).isNull());
    QVERIFY(!w->isMinimized());
}

void tst_twinora_messages::bringToFront_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QList<int>>("changes"); // the window states it passes through
    QTest::addColumn<int>("after");

    const int max = Qt::WindowMaximized;
    const int min = Qt::WindowMinimized;
    QTest::newRow("maximised: raised as it is") << max << QList<int>{} << max;
    // Only the minimised flag is dropped: minimised (1) plus maximised (2) becomes 2 in a single
    // change.
    QTest::newRow("minimised: straight back to maximised") << (min | max) << QList<int>{max} << max;
    QTest::newRow("minimised from normal: back to normal") << min << QList<int>{0} << 0;
}

// The window never passes through a state it should not end in: no minimise step, and a
// maximised window never goes through its normal geometry.
void tst_twinora_messages::bringToFront()
{
    QFETCH(int, before);
    QFETCH(QList<int>, changes);
    QFETCH(int, after);
    Window w;
    w->show();
    w->setWindowState(Qt::WindowStates(before));
    QCoreApplication::processEvents(); // the platform's own report of that state
    // Created only after the starting state has settled, so the setup's own changes are not
    // recorded.
    StateRecorder recorder(w.w);
    for (const QByteArray &message : {pictureSetText({pic(1)}), QByteArray("activewindow")}) {
        deliver(w, {message});
        QCOMPARE(recorder.states, changes);
        QCOMPARE(int(w->windowState() & ~Qt::WindowActive), after);
        // Puts the starting state back for the second message, then discards the changes this
        // caused.
        w->setWindowState(Qt::WindowStates(before));
        QCoreApplication::processEvents();
        recorder.states.clear();
    }
}

// A path with a NUL counts as naming no file and is never handed to the file system,
// which would only print a warning about it.
void tst_twinora_messages::nulInACountedField()
{
    Window w;
    const QString before = w->folderOf(0).path();
    // The length 13 is given because a plain C string would end at the leading NUL. Cut at that
    // NUL, the path would name the existing folder, so the checks below ask that pane 1 keeps its
    // old folder and has no index.
    QByteArray text = "pagelens:pic1:" + QFile::encodeName(dir.filePath("folder")) +
                      QByteArray("\0/x.png|pic2:", 13) + QFile::encodeName(pic(2)) + "|pic3:" +
                      QFile::encodeName(pic(3)) + "|pic4:";
    MessageRecorder messages;
    deliver(w, {text});
    QCOMPARE(checkedSplit(w.w), 2);
    QVERIFY(w->pixmapOf(0).isNull());
    QCOMPARE(w->folderOf(0).path(), before);
    QCOMPARE(w->indexOf(0), -1);
    QCOMPARE(w->pixmapOf(1).width(), 120);
    QVERIFY2(!messages.text.contains("filename"), qPrintable(messages.text));
}

void tst_twinora_messages::badInput_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QByteArray huge("pagelens:");
    // 65507 bytes is the largest UDP payload over IPv4: 65535 less 20 for the IP header and 8 for
    // the UDP header.
    huge += QByteArray(65507 - huge.size(), 'x');
    QByteArray hugeMarkers("pagelens:");
    // Each round adds 21 bytes, so the text ends below 65021 and still fits into one datagram.
    while (hugeMarkers.size() < 65000)
        hugeMarkers += "pic1:/tmp/pic2:pic17:";
    // This text and the next begin with the path of a real picture, so a reader that stopped at
    // the NUL would load it and fail the test.
    QByteArray nuls("pagelens:pic1:");
    nuls += QFile::encodeName(pic(1));
    nuls += QByteArray(4000, '\0');
    nuls += "|pic2:";
    QByteArray truncatedByNul("pagelens:pic1:");
    truncatedByNul += QFile::encodeName(pic(1)) + QByteArray("\0junk|pic2:", 11);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("64 KiB") << huge;
    QTest::newRow("64 KiB of markers") << hugeMarkers;
    QTest::newRow("NUL bytes") << QByteArray(60000, '\0');
    QTest::newRow("NUL bytes after a path") << nuls;
    QTest::newRow("NUL inside a path") << truncatedByNul;
    // 0xff and 0xfe never occur in UTF-8, and 0xc3 lacks the continuation byte it needs.
    QTest::newRow("invalid UTF-8") << QByteArray("pagelens:pic1:/tmp/\xff\xfe\xc3(.png|pic2:");
    QTest::newRow("markers only") << QByteArray("pagelens:pic1:pic2:pic3:");
    QTest::newRow("markers reversed") << QByteArray("pagelens:pic3:/a|pic2:/b|pic1:/c|");
    QTest::newRow("random text") << QByteArray("hello");
}

// No crash, no hang, nothing loaded; the listener keeps working afterwards.
void tst_twinora_messages::badInput()
{
    QFETCH(QByteArray, datagram);
    Window w;
    deliver(w, {datagram});
    QCOMPARE(checkedSplit(w.w), 2);
    for (int k = 0; k < twinora::PaneCount; ++k)
        QVERIFY(w->pixmapOf(k).isNull());

    // Split 1 differs from the 2 seen above, so a listener that had stopped would be noticed.
    deliver(w, {pictureSetText({pic(7)})});
    QCOMPARE(checkedSplit(w.w), 1);
    QCOMPARE(w->pixmapOf(0).width(), 170);
}

void tst_twinora_messages::activateVariants()
{
    Window w;
    w->show();
    // The exact message stands among near misses: a trailing space, other letter case, and
    // "pagelens:" not at the start.
    deliver(w, {"activewindow ", "ActiveWindow", "activewindow", "xx pagelens: yy"});
    QVERIFY(w->isVisible());
    QVERIFY(!w->isMinimized());
    QCOMPARE(checkedSplit(w.w), 2);
}

QTEST_MAIN(tst_twinora_messages)
#include "tst_twinora_messages.moc"
