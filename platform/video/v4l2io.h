#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

namespace video {

// The system calls the V4L2 code makes, behind one seam so a test can stand in for a
// camera. Each call behaves like its system counterpart: -1 (or MAP_FAILED) with errno
// set on failure.
class V4l2Io
{
public:
    virtual ~V4l2Io() = default;
    virtual int open(const char *path, int flags) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void *arg) = 0;
    virtual void *mmap(size_t length, int fd, off_t offset) = 0;
    virtual int munmap(void *address, size_t length) = 0;
    virtual int poll(struct pollfd *fds, nfds_t count, int timeoutMs) = 0;

    // The real system calls; ioctl and poll retry on EINTR.
    static V4l2Io &system();
};

} // namespace video
