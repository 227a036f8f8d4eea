#include "namedmutex.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How often a held lock is tried again while waiting.
const int PollIntervalMs = 5;

int openLockFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW: a symlink planted in /tmp must not redirect us to another file.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    // A lock file another user made could be held against us forever: refuse it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

NamedMutex::NamedMutex(const QString &name)
    : m_fd(openLockFile(lockFilePath(name)))
{
}

NamedMutex::~NamedMutex()
{
    unlock();
    if (m_fd >= 0)
        ::close(m_fd);
}

QString NamedMutex::sanitisedName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool safe = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.')
                          || c == QLatin1Char('-') || c == QLatin1Char('_');
        out += safe ? c : QLatin1Char('_');
    }
    // "." and ".." name directories, and a leading dot hides the file: keep it plain.
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString NamedMutex::lockFilePath(const QString &name)
{
    const QString safe = sanitisedName(name);
    const QString runtimeDir = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtimeDir.isEmpty() && QDir(runtimeDir).exists())
        return runtimeDir + QLatin1Char('/') + safe + QStringLiteral(".lock");
    return QStringLiteral("/tmp/%1-%2.lock").arg(safe).arg(::getuid());
}

bool NamedMutex::lock(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    if (m_locked)
        return true;
    QElapsedTimer clock; // monotonic
    clock.start();
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        QThread::msleep(qMin<qint64>(PollIntervalMs, left));
    }
}

void NamedMutex::unlock()
{
    if (!m_locked)
        return;
    ::flock(m_fd, LOCK_UN);
    m_locked = false;
}
