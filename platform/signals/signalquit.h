#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a normal end of the event loop, so that a
// program stopped from outside still runs its clean-up after exec() returns (the
// launcher ends its children, the recorder finishes its file).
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
