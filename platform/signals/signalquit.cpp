/*
 * Carries a signal into the event loop through a socket pair: the handler writes a byte to one
 * end, and the notifier on the other end runs the slot that quits. The pair is file-wide because a
 * handler gets no object.
 */
#include "signalquit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int wakeFds[2] = {-1, -1};
const int Signals[] = {SIGINT, SIGTERM, SIGHUP};

void onSignal(int)
{
    // write() is async-signal-safe; Qt calls are not.
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFds[0], &byte, 1);
}

} // namespace

SignalQuit::SignalQuit(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SignalQuit::signalArrived);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : Signals)
        sigaction(sig, &action, nullptr);
}

SignalQuit::~SignalQuit()
{
    // Default handling returns before the descriptors close, so no late signal writes to a closed
    // one.
    for (int sig : Signals)
        std::signal(sig, SIG_DFL);
    if (wakeFds[0] >= 0) {
        ::close(wakeFds[0]);
        ::close(wakeFds[1]);
        wakeFds[0] = wakeFds[1] = -1;
    }
}

void SignalQuit::signalArrived()
{
    char byte;
    [[maybe_unused]] ssize_t n = ::read(wakeFds[1], &byte, 1);
    QCoreApplication::quit();
}
