#include "unnamedfile.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the hidden files of writers that were killed. A writer holds a lock on its
// hidden file as long as it lives, and the kernel drops that lock however the writer
// dies: a file whose lock can be taken has nobody left to name it.
void removeLeftovers(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({UnnamedFile::hiddenPrefix() + QLatin1Char('*')},
                                                     QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QByteArray path = native(QDir(folder).filePath(name));
        // Read and write: where locks are byte-range locks underneath (network
        // filesystems), an exclusive lock needs a descriptor open for writing.
        const int leftover = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (leftover < 0)
            continue;
        struct stat opened, named;
        // The name must still be the file that was locked: its writer may have renamed
        // it meanwhile, and another may have taken the name.
        if (::flock(leftover, LOCK_EX | LOCK_NB) == 0 && ::fstat(leftover, &opened) == 0
            && ::lstat(path.constData(), &named) == 0 && sameFile(opened, named))
            ::unlink(path.constData());
        ::close(leftover);
    }
}

// Makes the new name last: without this a power cut may lose the name again.
void syncFolder(const QString &folder)
{
    const int dir = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    ::fsync(dir); // some filesystems refuse it for folders; the content is safe already
    ::close(dir);
}

} // namespace

UnnamedFile::UnnamedFile(Form form) : form(form) {}

UnnamedFile::~UnnamedFile()
{
    writer.close();
    // Removed while still locked, so that no sweeper takes it for a leftover meanwhile.
    if (!hiddenPath.isEmpty())
        ::unlink(native(hiddenPath).constData());
    closeDescriptor();
}

QString UnnamedFile::hiddenPrefix() { return QStringLiteral(".tolvane-save-"); }

bool UnnamedFile::open(const QString &folder)
{
    folderPath = folder;
    bool opened = false;
    bool unsupported = form == Hidden;
    if (!unsupported)
        opened = openUnnamed(folder, &unsupported);
    if (!opened && unsupported)
        opened = openHidden(folder);
    if (!opened)
        return false;
    // Qt writes through the descriptor; closing it is ours, after the naming.
    if (!writer.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        error = writer.errorString();
        return false;
    }
    return true;
}

bool UnnamedFile::openUnnamed(const QString &folder, bool *unsupported)
{
    // The mode as for any new file: the umask decides, as it did for files made aside.
    fd = ::open(native(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0)
        return true;
    // EOPNOTSUPP: a filesystem without unnamed files; EISDIR: a kernel without them.
    *unsupported = errno == EOPNOTSUPP || errno == EISDIR;
    fail(errno);
    return false;
}

bool UnnamedFile::openHidden(const QString &folder)
{
    removeLeftovers(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (createLockedHidden(folder))
            return true;
        if (!error.isEmpty())
            return false;
    }
    error = QStringLiteral("No hidden file could be made in %1.").arg(folder);
    return false;
}

// One try: false with an error when the folder refuses, false without one when the name
// was taken or the file was swept away before it was locked (try again).
bool UnnamedFile::createLockedHidden(const QString &folder)
{
    error.clear();
    const QString path = QDir(folder).filePath(
        hiddenPrefix() + QString::number(QRandomGenerator::global()->generate64(), 36));
    fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno != EEXIST)
            fail(errno);
        return false;
    }
    // Between its creation and this lock the file looks like a leftover to a sweeper: if
    // one took it, the lock is refused or the file has lost its name.
    struct stat st;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        closeDescriptor();
        return false;
    }
    hiddenPath = path;
    return true;
}

UnnamedFile::Naming UnnamedFile::nameAs(const QString &path)
{
    if (fd < 0) {
        error = QStringLiteral("The file is not open.");
        return Failed;
    }
    if (!syncContent())
        return Failed;
    const Naming naming = hiddenPath.isEmpty() ? linkUnnamed(path) : renameHidden(path);
    if (naming == Named) {
        hiddenPath.clear();
        writer.close();
        closeDescriptor();
        syncFolder(folderPath);
    }
    return naming;
}

bool UnnamedFile::syncContent()
{
    if (synced)
        return true;
    if (!writer.flush()) {
        error = writer.errorString();
        return false;
    }
    if (::fsync(fd) != 0) {
        fail(errno);
        return false;
    }
    synced = true;
    return true;
}

UnnamedFile::Naming UnnamedFile::linkUnnamed(const QString &path)
{
    const QByteArray target = native(path);
    // Through /proc any user may name the file; the direct way needs a capability.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return Named;
    int failure = errno;
    if (failure == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        if (::linkat(fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0)
            return Named;
        failure = errno;
    }
    return failure == EEXIST ? NameTaken : fail(failure);
}

UnnamedFile::Naming UnnamedFile::renameHidden(const QString &path)
{
    const QByteArray from = native(hiddenPath);
    const QByteArray to = native(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Named;
    int failure = errno;
    if (failure == EINVAL || failure == ENOSYS) {
        // A filesystem that cannot rename without replacing: a second name, then the
        // hidden one removed.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return Named;
        }
        failure = errno;
        if (failure == EPERM || failure == EOPNOTSUPP || failure == ENOSYS) {
            // Nor links (FAT): a file made between this look and the rename would be
            // replaced; there is no way to close that gap here.
            struct stat st;
            if (::lstat(to.constData(), &st) == 0)
                return NameTaken;
            if (::rename(from.constData(), to.constData()) == 0)
                return Named;
            failure = errno;
        }
    }
    return failure == EEXIST ? NameTaken : fail(failure);
}

UnnamedFile::Naming UnnamedFile::fail(int errorNumber)
{
    error = qt_error_string(errorNumber);
    return Failed;
}

void UnnamedFile::closeDescriptor()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
