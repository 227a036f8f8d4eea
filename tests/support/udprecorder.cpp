// A stand-in for the comparison program in whole-program tests: it listens where the
// comparison program listens (127.0.0.1:12345) and appends every datagram it receives,
// one per line, to "received.log" in its working folder. "listening" appears in the
// same folder once the port is bound.

#include "messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QUdpSocket>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QUdpSocket socket;
    if (!socket.bind(Messages::localHost(), Messages::ComparePort))
        return 2;
    QFile log(QStringLiteral("received.log"));
    if (!log.open(QIODevice::Append))
        return 3;
    QFile ready(QStringLiteral("listening"));
    ready.open(QIODevice::WriteOnly);
    ready.close();
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            QByteArray d(int(qMax<qint64>(0, socket.pendingDatagramSize())), Qt::Uninitialized);
            socket.readDatagram(d.data(), d.size());
            log.write(d + '\n');
            log.flush();
        }
    });
    return app.exec();
}
