// "Compare" on the real ports: the picture-set datagram as it travels, read back by the
// comparison tool's own parser; the launcher asked first when the comparison program is
// not up; and what the window says when nobody answers.

#include "compare/picturesetmessage.h"
#include "pagelens/comparerequest.h"
#include "pagelens/pagelenswindow.h"
#include "pagelens/picturemodel.h"
#include "pagelens/udpport.h"
#include "shared/messages.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Follows a selection from PagelensWindow::compare() to the bytes that arrive on a UDP port, with
// plain sockets bound where the comparison program and the launcher would listen. Which sockets a
// test binds decides the path taken: straight delivery, a start through the launcher, or an error
// text in the status line. The ports are fixed and shared by the whole machine, so each test keeps
// its sockets local and frees the ports on return. The three pictures are made once and reused,
// since no test changes them.
QByteArray receive(QUdpSocket &socket, int timeoutMs = 5000)
{
    // A datagram already queued is taken at once instead of waiting for another to arrive. With a
    // timeout of 0 the call only looks; an empty result means nothing came in time.
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(timeoutMs))
        return QByteArray();
    // Sized to the waiting datagram, because readDatagram() drops whatever does not fit into the
    // buffer.
    QByteArray datagram(int(socket.pendingDatagramSize()), Qt::Uninitialized);
    socket.readDatagram(datagram.data(), datagram.size());
    return datagram;
}

} // namespace

class tst_CompareRequest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void portIsSeenBound();
    void threeNonAsciiPicturesOnTheWire();
    void launcherAskedFirstWhenNothingListens();
    void neitherAnswers();

private:
    void selectAll(PagelensWindow &window);
    QTemporaryDir dir;
    QStringList paths; // newest first, as shown
};

void tst_CompareRequest::initTestCase()
{
    QVERIFY(dir.isValid());
    // Programs already listening on these ports would receive what the tests send, so a taken port
    // fails here and the tests do not run.
    QVERIFY(!UdpPort::isBound(Messages::ComparePort));
    QVERIFY(!UdpPort::isBound(Messages::LauncherPort));
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-60);
    const QStringList names{"Ölbild ä.png", "写真 2.jpg", "ξ-été.bmp"};
    for (int i = 0; i < names.size(); ++i) {
        paths << dir.filePath(names.at(i));
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(paths.last()));
        QFile file(paths.last());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Set after saving, which stamps the current time. For i = 0, 1, 2 the files are 60, 61
        // and 62 seconds old, so newest first is the order of paths.
        QVERIFY(file.setFileTime(t0.addSecs(-i), QFileDevice::FileModificationTime));
    }
}

void tst_CompareRequest::selectAll(PagelensWindow &window)
{
    window.view()->selectAll();
    QCOMPARE(window.selectedPaths(), paths);
}

void tst_CompareRequest::portIsSeenBound()
{
    QUdpSocket socket;
    QVERIFY(!UdpPort::isBound(Messages::ComparePort));
    QVERIFY(socket.bind(Messages::localHost(), Messages::ComparePort));
    QVERIFY(UdpPort::isBound(Messages::ComparePort));
    QVERIFY(!UdpPort::isBound(Messages::LauncherPort));
    socket.close();
    QVERIFY(!UdpPort::isBound(Messages::ComparePort));
    QUdpSocket six; // a listener on the IPv6 wildcard counts too
    // Binding fails on a host without IPv6, and the check is then left out.
    if (six.bind(QHostAddress::AnyIPv6, Messages::LauncherPort))
        QVERIFY(UdpPort::isBound(Messages::LauncherPort));
}

void tst_CompareRequest::threeNonAsciiPicturesOnTheWire()
{
    QUdpSocket twinora;
    QVERIFY(twinora.bind(Messages::localHost(), Messages::ComparePort));
    PagelensWindow window(dir.path());
    selectAll(window);
    window.compare();

    const QByteArray datagram = receive(twinora);
    // For /d/a, /d/b and /d/c this is pagelens:pic1:/d/a/pic2:/d/b/pic3:/d/c/pic4: with the fourth
    // place present but empty. Comparing bytes also pins the encoding to UTF-8.
    const QByteArray expected = "pagelens:pic1:" + paths[0].toUtf8() + "/pic2:" + paths[1].toUtf8()
                                + "/pic3:" + paths[2].toUtf8() + "/pic4:";
    QCOMPARE(datagram, expected);
    const QStringList fields = PictureSetMessage::fields(QString::fromUtf8(datagram));
    QCOMPARE(fields.mid(0, 3), paths);
    // The empty fourth place must not be counted as a file.
    QCOMPARE(PictureSetMessage::countFiles(fields), 3);
    QVERIFY2(window.statusText().contains("3 picture"), qPrintable(window.statusText()));
}

// A stand-in launcher that, asked with "activewindow", binds the comparison port a
// moment later, as a starting comparison program would.
void tst_CompareRequest::launcherAskedFirstWhenNothingListens()
{
    QUdpSocket launcher;
    QVERIFY(launcher.bind(Messages::localHost(), Messages::LauncherPort));
    QUdpSocket twinora;
    connect(&launcher, &QUdpSocket::readyRead, this, [&] {
        while (launcher.hasPendingDatagrams()) {
            // Timeout 0 because the slot runs inside the event loop and must not block it. Any
            // other message is read and dropped.
            if (receive(launcher, 0) == Messages::activate())
                QTimer::singleShot(700, this, [&] { twinora.bind(Messages::localHost(), Messages::ComparePort); });
        }
    });

    PagelensWindow window(dir.path());
    selectAll(window);
    window.compare();
    // Checked before the event loop has run again, so compare() must return at once and leave the
    // waiting to later events.
    QVERIFY2(window.statusText().contains("Starting"), qPrintable(window.statusText()));
    QTRY_VERIFY_WITH_TIMEOUT(twinora.state() == QAbstractSocket::BoundState, 5000);
    // UDP does not keep a datagram for a port nobody has bound, so one found here was sent after
    // the bind, about 700 ms after the request.
    QTRY_VERIFY(twinora.hasPendingDatagrams());
    QCOMPARE(PictureSetMessage::fields(QString::fromUtf8(receive(twinora))).mid(0, 3), paths);
}

void tst_CompareRequest::neitherAnswers()
{
    PagelensWindow window(dir.path());
    selectAll(window);
    window.compare();
    // With both ports free the answer is known immediately, without waiting for a timeout.
    QVERIFY2(window.statusText().contains("Neither"), qPrintable(window.statusText()));

    // The launcher is there but starts nothing: said once the wait is over.
    QUdpSocket launcher;
    QVERIFY(launcher.bind(Messages::localHost(), Messages::LauncherPort));
    window.compare();
    QTRY_VERIFY_WITH_TIMEOUT(window.statusText().contains("did not start"), CompareRequest::WaitMs + 3000);
    // This socket has no reader attached, so the request is still queued and proves that the
    // launcher was asked.
    QVERIFY(launcher.hasPendingDatagrams());
    QCOMPARE(receive(launcher, 0), QByteArray(Messages::activate()));
}

QTEST_MAIN(tst_CompareRequest)
#include "tst_comparerequest.moc"
