#include "toolchild.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

ToolChild::ToolChild(Reach reach, QObject *parent) : QProcess(parent), reach(reach) {}

void ToolChild::startProgram(const QString &program, const QStringList &arguments)
{
    start(program, arguments, QIODevice::ReadWrite);
#ifdef Q_OS_UNIX
    // Made from both sides: whichever runs first, the group exists before this side can
    // signal it, and before the program can start anything of its own. Once the program
    // runs this call fails, having been done by the child already.
    if (reach == WholeGroup && processId() > 0)
        ::setpgid(pid_t(processId()), pid_t(processId()));
#endif
}

void ToolChild::terminateAll()
{
#ifdef Q_OS_UNIX
    signalAll(SIGTERM);
#else
    terminate();
#endif
}

void ToolChild::killAll()
{
#ifdef Q_OS_UNIX
    signalAll(SIGKILL);
#else
    kill();
#endif
}

void ToolChild::signalAll(int signal)
{
#ifdef Q_OS_UNIX
    // Only while the program is not yet reaped: until then its pid, and so its group's
    // id, cannot have passed to another process.
    const qint64 pid = processId();
    if (state() == NotRunning || pid <= 0)
        return;
    if (reach != WholeGroup || ::kill(-pid_t(pid), signal) != 0)
        ::kill(pid_t(pid), signal); // no group was made: the program alone
#else
    Q_UNUSED(signal);
#endif
}

// Runs in the child between fork and exec: async-signal-safe calls only.
void ToolChild::setupChildProcess()
{
#ifdef Q_OS_UNIX
    if (reach == WholeGroup)
        ::setpgid(0, 0);
#endif
}
