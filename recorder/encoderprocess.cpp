#include "encoderprocess.h"

namespace {

// $1: the output file; the rest: the encoder and its arguments. The guard keeps its
// input on fd 3, since an asynchronous list of a non-interactive shell gets /dev/null as
// its standard input (and ignores SIGINT: hence SIGTERM, which FFmpeg takes alike).
// An encoder that has not ended ten seconds after its stop is killed. At the end the
// guard removes an output no player can open (stopped before the encoder wrote anything,
// or while it was still writing the file's head: ffprobe, which comes with FFmpeg, finds
// no duration in it) and ends
// what is left of its process group, the watcher and its sleep. The shell's own
// messages ("Terminated" for an encoder it saw killed) go nowhere: written into the
// dead recorder's pipe they would kill the guard before its clean-up.
const char Guard[] = R"sh(
trap '' PIPE
output=$1
shift
exec 3<&0 </dev/null 4>&2 2>/dev/null
"$@" 2>&4 3<&- 4>&- &
encoder=$!
{
  while IFS= read -r _; do :; done
  kill -TERM "$encoder" 2>/dev/null
  sleep 10
  kill -KILL "$encoder" 2>/dev/null
} <&3 &
exec 3<&-
wait "$encoder"
status=$?
if [ -s "$output" ] && command -v ffprobe >/dev/null 2>&1; then
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$output" 2>/dev/null)
  case $duration in [0-9]*) ;; *) rm -f "$output" ;; esac
fi
[ -s "$output" ] || rm -f "$output"
trap '' TERM
kill -TERM 0 2>/dev/null
exit "$status"
)sh";

} // namespace

EncoderProcess::EncoderProcess(QObject *parent) : ToolChild(WholeGroup, parent) {}

void EncoderProcess::startEncoder(const QString &output, const QString &program,
                                  const QStringList &arguments)
{
    startProgram(QStringLiteral("/bin/sh"),
                 QStringList{QStringLiteral("-c"), QString::fromLatin1(Guard),
                             QStringLiteral("recwell-encoder"), output, program}
                     + arguments);
}

void EncoderProcess::stopEncoder()
{
    closeWriteChannel();
}
