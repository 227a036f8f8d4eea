/*
 * Owns one file descriptor from open() to the destructor and passes feature reports through it by
 * ioctl. A transfer counts as done only when the kernel reports the buffer's full length.
 */
#include "hidrawdevice.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace hid {

namespace {
// A signal can interrupt the call before it finishes; only that case is tried again, and other
// errors go back to the caller.
int ioctlRetrying(int fd, unsigned long request, void *arg)
{
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r;
}
} // namespace

std::unique_ptr<HidrawDevice> HidrawDevice::open(const QString &path)
{
    // O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<HidrawDevice>(new HidrawDevice(fd));
}

HidrawDevice::HidrawDevice(int fd)
    : m_fd(fd)
{
}

HidrawDevice::~HidrawDevice()
{
    ::close(m_fd);
}

bool HidrawDevice::setFeature(const QByteArray &report)
{
    if (report.isEmpty())
        return false;
    QByteArray buffer = report; // the ioctl takes a writable buffer
    const int r = ioctlRetrying(m_fd, HIDIOCSFEATURE(buffer.size()), buffer.data());
    return r == buffer.size();
}

bool HidrawDevice::getFeature(QByteArray *report)
{
    if (report->isEmpty())
        return false;
    const int r = ioctlRetrying(m_fd, HIDIOCGFEATURE(report->size()), report->data());
    return r == report->size();
}

} // namespace hid
