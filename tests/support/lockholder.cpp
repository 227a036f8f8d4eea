// Holds a NamedMutex for tests of the cross-process lock: locks the named mutex, says
// "locked" on standard output, then keeps it until killed (or for the given milliseconds).
//   lockholder <name> [hold-ms]
#include "platform/lock/namedmutex.h"

#include <QString>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    NamedMutex mutex(QString::fromLocal8Bit(argv[1]));
    if (!mutex.lock(5000))
        return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    const long holdMs = argc > 2 ? std::atol(argv[2]) : -1;
    if (holdMs >= 0) {
        QThread::msleep(holdMs);
        return 0;
    }
    for (;;)
        QThread::sleep(60);
}
