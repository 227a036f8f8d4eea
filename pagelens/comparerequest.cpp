/*
 * Delivers picture paths to the comparison program over local UDP, having the launcher start it
 * when its port is not bound. send() delivers or fails at once, or else asks the launcher and
 * leaves a timer polling until the port is bound or the wait runs out. The paths stay in pending
 * meanwhile.
 */
#include "comparerequest.h"

#include "shared/messages.h"
#include "udpport.h"

#include <QTimer>
#include <QUdpSocket>

CompareRequest::CompareRequest(QObject *parent)
    : QObject(parent), socket(new QUdpSocket(this)), timer(new QTimer(this))
{
    timer->setInterval(PollMs);
    connect(timer, &QTimer::timeout, this, &CompareRequest::poll);
}

bool CompareRequest::isWaiting() const
{
    return timer->isActive();
}

void CompareRequest::send(const QStringList &paths)
{
    // A request still waiting is replaced, with no signal for the old one.
    timer->stop();
    pending = paths;
    if (UdpPort::isBound(Messages::ComparePort)) {
        deliver();
        return;
    }
    if (!UdpPort::isBound(Messages::LauncherPort)) {
        emit failed(tr("Neither the comparison program nor the launcher answers: start "
                       "Tolvane or twinora first."));
        return;
    }
    const QByteArray activate(Messages::activate());
    socket->writeDatagram(activate, Messages::localHost(), Messages::LauncherPort);
    clock.start();
    timer->start();
    emit waiting();
}

void CompareRequest::poll()
{
    // Tested before the clock, so a program that binds late still gets its pictures if this poll
    // finds it.
    if (UdpPort::isBound(Messages::ComparePort)) {
        timer->stop();
        deliver();
    } else if (clock.elapsed() > WaitMs) {
        timer->stop();
        emit failed(tr("The launcher did not start the comparison program: nothing listens "
                       "on port %1.").arg(Messages::ComparePort));
    }
}

void CompareRequest::deliver()
{
    const QByteArray datagram = Messages::pictureSet(pending);
    if (socket->writeDatagram(datagram, Messages::localHost(), Messages::ComparePort) != datagram.size()) {
        emit failed(tr("The pictures could not be sent: %1").arg(socket->errorString()));
        return;
    }
    emit sent(qMin(pending.size(), int(Messages::PictureSetLimit)));
}
