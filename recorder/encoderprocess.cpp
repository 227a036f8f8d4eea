#include "encoderprocess.h"

#include <csignal>
#include <unistd.h>

namespace {

// $@: the encoder and its arguments. The guard keeps its input on fd 3: an asynchronous
// list of a non-interactive shell gets /dev/null as its standard input.
const char Guard[] = R"sh(
exec 3<&0 </dev/null
"$@" 3<&- &
encoder=$!
{ while IFS= read -r _; do :; done; kill -INT "$encoder" 2>/dev/null; } <&3 &
watcher=$!
exec 3<&-
wait "$encoder"
status=$?
kill "$watcher" 2>/dev/null
exit "$status"
)sh";

} // namespace

EncoderProcess::EncoderProcess(QObject *parent) : QProcess(parent) {}

void EncoderProcess::startEncoder(const QString &program, const QStringList &arguments)
{
    start(QStringLiteral("/bin/sh"),
          QStringList{QStringLiteral("-c"), QString::fromLatin1(Guard),
                      QStringLiteral("recwell-encoder"), program}
              + arguments);
}

void EncoderProcess::stopEncoder()
{
    closeWriteChannel();
}

void EncoderProcess::killEncoder()
{
    const qint64 group = processId();
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
void EncoderProcess::setupChildProcess()
{
    ::setpgid(0, 0);
}
