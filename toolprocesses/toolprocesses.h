#pragma once

#include "toolchild.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QVector>

// The tools a program runs as child processes: at most one child per tool, started and
// stopped by one toggle, some tools excluding others. Programs are started by path,
// relative to the working folder, without arguments.
class ToolProcesses : public QObject
{
    Q_OBJECT
public:
    // One row of the tool table.
    struct ToolEntry {
        QString program;
        QVector<int> stopsFirst; // tools stopped, in this order, before this one starts
    };

    // "./name", with the platform's program suffix: relative to the working folder.
    static QString programPath(const char *name);
    // What the user is told when a tool's program could not be run.
    static QString failureText(const QString &program, const QString &reason);

    // With ToolChild::WholeGroup each tool runs in a process group of its own, and stopping
    // it ends what it started itself too. ProgramOnly leaves the children in this
    // program's group, where a terminal's Ctrl+C reaches them with this program.
    explicit ToolProcesses(QVector<ToolEntry> tools, ToolChild::Reach reach = ToolChild::ProgramOnly,
                           QObject *parent = nullptr);
    // Ends every child still running (see quit()).
    ~ToolProcesses() override;

    // Stops the tool if it has a child; else stops the tools it excludes and starts it.
    void toggle(int tool);
    // Kills the tool's child if it still runs and forgets it. Safe to call from a handler
    // of the child's own signals.
    void stop(int tool);
    // Ends every child: asks each to terminate, waits up to graceMs for all together,
    // kills those still running and reaps them, so none is left as zombie or orphan.
    void quit(int graceMs = 1000);

    QProcess *process(int tool) const { return children.at(tool); }
    QString program(int tool) const { return table.at(tool).program; }
    int count() const { return table.size(); }

signals:
    // The tool's child ended by itself; it is already forgotten, so the next toggle starts
    // the tool again.
    void finished(int tool, int exitCode, QProcess::ExitStatus status);
    // The tool's program could not be run. The child is already forgotten, so the next
    // toggle tries again.
    void failedToStart(int tool, const QString &program, const QString &reason);

private:
    void start(int tool);
    void childError(int tool, ToolChild *child, QProcess::ProcessError error);

    QVector<ToolEntry> table;
    ToolChild::Reach reach;
    QVector<ToolChild *> children; // one per tool, null when the tool is not running
};
