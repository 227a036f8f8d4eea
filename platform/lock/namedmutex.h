#pragma once

#include <QString>

// A lock shared by every process of this user that uses the same name, with a bounded
// wait. Built on flock(2) on a lock file named after the mutex: in $XDG_RUNTIME_DIR when
// set, else /tmp/<name>-<uid>.lock. The file is opened close-on-exec (no child inherits
// the lock) and never unlinked (unlinking would let two holders lock two different
// files). The kernel drops the lock when its holder dies, so a crashed holder never
// blocks the others.
//
// Not recursive: a second lock() through another NamedMutex of the same name in the same
// process waits like any other holder would.
class NamedMutex
{
public:
    explicit NamedMutex(const QString &name);
    ~NamedMutex();
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    // True when the lock file could be opened (and is this user's own).
    bool isValid() const { return m_fd >= 0; }
    // Waits at most timeoutMs (monotonic clock) for the lock; false on time-out or error.
    bool lock(int timeoutMs);
    void unlock();
    bool isLocked() const { return m_locked; }

    // The lock file a mutex of that name uses.
    static QString lockFilePath(const QString &name);
    // The name reduced to a safe file name: letters, digits, '.', '-', '_'; others '_'.
    static QString sanitisedName(const QString &name);

private:
    int m_fd = -1;
    bool m_locked = false;
};

// Holds a NamedMutex for a scope: released on every path out of it.
class NamedMutexLocker
{
public:
    NamedMutexLocker(NamedMutex *mutex, int timeoutMs)
        : m_mutex(mutex && mutex->lock(timeoutMs) ? mutex : nullptr)
    {
    }
    ~NamedMutexLocker()
    {
        if (m_mutex)
            m_mutex->unlock();
    }
    NamedMutexLocker(const NamedMutexLocker &) = delete;
    NamedMutexLocker &operator=(const NamedMutexLocker &) = delete;

    bool isLocked() const { return m_mutex != nullptr; }

private:
    NamedMutex *m_mutex;
};
