#include "toolprocesses.h"

#include <QDeadlineTimer>

namespace {
#ifdef Q_OS_WIN
const char ExeSuffix[] = ".exe";
#else
const char ExeSuffix[] = "";
#endif
} // namespace

QString ToolProcesses::programPath(const char *name)
{
    return QStringLiteral("./") + QLatin1String(name) + QLatin1String(ExeSuffix);
}

QString ToolProcesses::failureText(const QString &program, const QString &reason)
{
    return QStringLiteral("Could not start %1: %2").arg(program, reason);
}

ToolProcesses::ToolProcesses(QVector<ToolEntry> tools, ToolChild::Reach reach, QObject *parent)
    : QObject(parent), table(std::move(tools)), reach(reach), children(table.size(), nullptr)
{
}

ToolProcesses::~ToolProcesses()
{
    quit();
}

void ToolProcesses::toggle(int tool)
{
    if (children.at(tool)) {
        stop(tool);
        return;
    }
    for (int other : table.at(tool).stopsFirst) {
        if (children.at(other))
            stop(other);
    }
    start(tool);
}

void ToolProcesses::start(int tool)
{
    auto *child = new ToolChild(reach);
    children[tool] = child;
    // The children's output goes where the launcher's goes: nobody reads it here, and
    // an unread pipe would only pile it up in memory.
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(child, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, tool](int exitCode, QProcess::ExitStatus status) {
                stop(tool); // it has ended already: nothing is killed
                emit finished(tool, exitCode, status);
            });
    connect(child, &QProcess::errorOccurred, this,
            [this, tool, child](QProcess::ProcessError error) { childError(tool, child, error); });
    child->startProgram(table.at(tool).program);
}

void ToolProcesses::childError(int tool, ToolChild *child, QProcess::ProcessError error)
{
    // A program that never ran reports no finish: forget it now, or the next press would
    // only forget it and the user's click would be lost.
    if (error != QProcess::FailedToStart || children.at(tool) != child)
        return;
    const QString reason = child->errorString();
    stop(tool);
    emit failedToStart(tool, table.at(tool).program, reason);
}

void ToolProcesses::stop(int tool)
{
    ToolChild *child = children.at(tool);
    if (!child)
        return;
    children[tool] = nullptr;
    disconnect(child, nullptr, this, nullptr);
    child->killAll();
    child->close(); // kills a running child and waits for it
    child->deleteLater(); // we may be inside one of its signals
}

void ToolProcesses::quit(int graceMs)
{
    QVector<ToolChild *> running;
    for (ToolChild *&child : children) {
        if (!child)
            continue;
        disconnect(child, nullptr, this, nullptr);
        if (child->state() != QProcess::NotRunning) {
            child->terminateAll();
            running.append(child);
        } else {
            delete child;
        }
        child = nullptr;
    }
    const QDeadlineTimer grace(graceMs);
    for (ToolChild *child : running) {
        if (!child->waitForFinished(int(grace.remainingTime()))) {
            child->killAll();
            child->waitForFinished(3000);
        }
        delete child;
    }
}
