/*
 * Passes device calls straight to the operating system, adding close-on-exec to every open and a
 * retry to interrupted ioctls.
 */
#include "v4l2io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace video {

namespace {
class SystemIo : public V4l2Io
{
public:
    int open(const char *path, int flags) override { return ::open(path, flags | O_CLOEXEC); }
    int close(int fd) override { return ::close(fd); }
    int ioctl(int fd, unsigned long request, void *arg) override
    {
        int r;
        // A signal can interrupt a waiting ioctl; poll() below has no such loop, so its callers
        // see EINTR themselves.
        do
            r = ::ioctl(fd, request, arg);
        while (r < 0 && errno == EINTR);
        return r;
    }
    void *mmap(size_t length, int fd, off_t offset) override
    {
        return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    }
    int munmap(void *address, size_t length) override { return ::munmap(address, length); }
    int poll(struct pollfd *fds, nfds_t count, int timeoutMs) override
    {
        return ::poll(fds, count, timeoutMs);
    }
};
} // namespace

V4l2Io &V4l2Io::system()
{
    // Created on the first call and shared by all later ones; it holds no state.
    static SystemIo io;
    return io;
}

} // namespace video
