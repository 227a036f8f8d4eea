#pragma once

#include <QMutex>

// Locks the session's mutex for a scope. QMutex waits on a futex inside Qt, where
// ThreadSanitizer cannot see it; in a ThreadSanitizer build the lock is announced to it
// as an acquire and the unlock as a release, so the hand-over it guards is checked.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

class SessionLocker
{
public:
    explicit SessionLocker(QMutex *mutex) : m_mutex(mutex)
    {
        m_mutex->lock();
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(m_mutex);
#endif
    }
    ~SessionLocker()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(m_mutex);
#endif
        m_mutex->unlock();
    }
    SessionLocker(const SessionLocker &) = delete;
    SessionLocker &operator=(const SessionLocker &) = delete;

private:
    QMutex *m_mutex;
};
