#pragma once

#include <QProcess>

// A tool's child process (a launcher tool, the recorder's encoder). With WholeGroup its
// program leads a process group of its own, and ending the tool ends whatever it started
// itself that stayed in that group (a helper, the screen recorder the viewer started):
// killed alone, the program would leave them running with nobody left to end them.
class ToolChild : public QProcess
{
    Q_OBJECT
public:
    enum Reach { ProgramOnly, WholeGroup };

    explicit ToolChild(Reach reach, QObject *parent = nullptr);

    // Starts the program, its channels open for reading and writing.
    void startProgram(const QString &program, const QStringList &arguments = QStringList());
    // SIGTERM, to the program or to its whole group.
    void terminateAll();
    // SIGKILL, to the program or to its whole group.
    void killAll();

protected:
    void setupChildProcess() override;

private:
    void signalAll(int signal);

    Reach reach;
};
