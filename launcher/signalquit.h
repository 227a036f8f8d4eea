#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a normal end of the event loop, so that the
// launcher's destructor still ends its children when it is stopped from outside.
// The handler only writes a byte to a socket pair; the event loop does the rest.
class SignalQuit : public QObject
{
    Q_OBJECT
public:
    explicit SignalQuit(QObject *parent = nullptr);
    ~SignalQuit() override;

private:
    void signalArrived();

    QSocketNotifier *notifier = nullptr;
};
