#pragma once

#include "toolprocesses/toolchild.h"

// The encoder's child process. It must finish its file even when the recorder dies
// without warning (QProcess::close() in the launcher and the viewer sends SIGKILL), and
// it must not outlive the recorder by more than that.
//
// The encoder runs under a small single-threaded guard (a shell) that reads its input
// pipe from the recorder: when the pipe ends — Stop closed it, or the recorder died and
// the kernel closed it — the guard sends the encoder exactly one SIGTERM, which FFmpeg
// answers by flushing and writing the file's index. A parent-death signal would not do:
// the kernel sends it again each time the dying recorder's children pass from one of its
// threads to the next, and FFmpeg abandons the file on a second signal.
//
// Guard and encoder run in a process group of their own, so Ctrl+C on the recorder's
// terminal reaches the recorder only, and a hung encoder can be killed with its guard
// (killAll()).
class EncoderProcess : public ToolChild
{
    Q_OBJECT
public:
    explicit EncoderProcess(QObject *parent = nullptr);

    // `output` is the file the encoder writes; the guard removes it when it is left empty.
    void startEncoder(const QString &output, const QString &program, const QStringList &arguments);
    // Asks the encoder to finish its file (ends the guard's input).
    void stopEncoder();
};
