#include "udpport.h"

#include <QFile>

namespace {

// Lines as "  12: 0100007F:3039 00000000:0000 07 …": the local address's port is the hex
// number after its colon.
bool tableHasPort(const char *table, quint16 port)
{
    QFile file{QString::fromLatin1(table)};
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read whole: the kernel gives these files no size, so end-of-file tests would lie.
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeFirst(); // the column names
    for (const QByteArray &line : qAsConst(lines)) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() < 2)
            continue;
        const QByteArray &local = columns.at(1);
        bool ok = false;
        const uint bound = local.mid(local.lastIndexOf(':') + 1).toUInt(&ok, 16);
        if (ok && bound == port)
            return true;
    }
    return false;
}

} // namespace

bool UdpPort::isBound(quint16 port)
{
    return tableHasPort("/proc/net/udp", port) || tableHasPort("/proc/net/udp6", port);
}
