#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class QTimer;
class QUdpSocket;

// Hands pictures to the comparison program as one picture-set datagram on
// 127.0.0.1:12345. When nothing listens there, it first asks the launcher for the
// comparison program ("activewindow" to 12344) and sends once the port is bound, so the
// first press works; a datagram sent before would be lost.
class CompareRequest : public QObject
{
    Q_OBJECT
public:
    explicit CompareRequest(QObject *parent = nullptr);

    // Sends now or after the comparison program came up. One request at a time: a new
    // one replaces a request still waiting.
    void send(const QStringList &paths);
    bool isWaiting() const;

    static constexpr int WaitMs = 8000; // how long a starting program may take to listen
    static constexpr int PollMs = 100;

signals:
    void waiting();           // the launcher was asked to start the comparison program
    void sent(int pictures);  // the datagram went out
    void failed(const QString &reason);

private:
    void poll();
    void deliver();

    QUdpSocket *socket;
    QTimer *timer;
    QElapsedTimer clock;
    QStringList pending;
};
