#pragma once

// Stand-in programs and process checks for tests that start real child processes.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace StandIns {

// Writes an executable shell script `name` into `dir` with the given body, e.g.
// "exec sleep 60" (exec: the script's pid is the sleeping program's pid).
inline bool writeScript(const QString &dir, const QString &name, const QByteArray &body,
                        bool executable = true)
{
    QFile file(QDir(dir).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    if (executable)
        perms |= QFile::ExeOwner | QFile::ExeGroup;
    return file.setPermissions(perms);
}

// The one-letter state of /proc/<pid>/stat ('R', 'S', 'Z' …), or 0 if no such process.
inline char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')'); // the name may hold spaces and parentheses
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

// True while the process exists in any state, zombies included: a reaped child is gone.
inline bool processExists(qint64 pid)
{
    return processState(pid) != 0;
}

// The parent pid and the command name of a process, from /proc/<pid>/stat.
inline bool processParent(qint64 pid, qint64 *parent, QByteArray *name)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    *name = line.mid(open + 1, close - open - 1);
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    *parent = rest.size() > 1 ? rest.at(1).toLongLong() : 0;
    return true;
}

// Pids of the children of `parent`, zombies included; with a non-empty `name`, only those
// whose command name is `name`.
inline QList<qint64> childrenNamed(qint64 parent, const QByteArray &name = QByteArray())
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        qint64 ppid = 0;
        QByteArray comm;
        if (isPid && processParent(pid, &ppid, &comm) && ppid == parent
            && (name.isEmpty() || comm == name))
            found.append(pid);
    }
    return found;
}

// Pids of the running processes (zombies have no working folder) other than this one
// whose working folder is `dir`: stand-ins started there and whatever they started,
// wherever they were moved in the process tree.
inline QList<qint64> processesWorkingIn(const QString &dir)
{
    const QString wanted = QFileInfo(dir).canonicalFilePath();
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && pid != self
            && QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)) == wanted)
            found.append(pid);
    }
    return found;
}

// The number of descriptors the calling process holds open.
inline int openDescriptors()
{
    // The listing's own descriptor is counted every time alike.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries
                                                           | QDir::System).size();
}

} // namespace StandIns
