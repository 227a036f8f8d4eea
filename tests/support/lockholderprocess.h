#pragma once

// A second process (tests/bin/lockholder) that holds a named mutex: for tests of the
// cross-process lock and of what waits on it. Killed at the latest when it goes out of
// scope, so a failed check leaves no holder behind.

#include <QProcess>
#include <QString>
#include <QStringList>

class LockHolderProcess
{
public:
    ~LockHolderProcess() { kill(); }

    // Holds the lock until killed; true once it holds it.
    bool start(const QString &name) { return startHolding({name}); }
    // Lets go by itself after holdMs; true once it holds the lock.
    bool startFor(const QString &name, int holdMs) { return startHolding({name, QString::number(holdMs)}); }
    bool waitForFinished(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    bool startHolding(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(LOCKHOLDER_PATH), arguments);
        return m_process.waitForReadyRead(5000) && m_process.readAll().startsWith("locked");
    }

    QProcess m_process;
};
