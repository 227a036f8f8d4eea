/*
 * Turns udev's netlink events into Qt signals. The constructor opens the monitor step by step, and
 * a notifier on its socket then has the event loop call readEvents(), which emits a signal for an
 * add or remove that has a device node. If a step fails, its name and the errno text stay in m_why
 * and whatever was acquired is released, leaving an object that emits nothing.
 */
#include "udevmonitor.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cerrno>
#include <cstring>

namespace video {

UdevMonitor::UdevMonitor(const QString &subsystem, QObject *parent)
    : QObject(parent)
{
    if (!open(subsystem)) {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
        // Cleared so that the destructor, which tests the same pointers, does not drop these
        // references a second time.
        m_monitor = nullptr;
        m_udev = nullptr;
    }
}

UdevMonitor::~UdevMonitor()
{
    delete m_notifier; // before the socket it watches closes
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

bool UdevMonitor::open(const QString &subsystem)
{
    // libudev's calls report failures through errno.
    auto failed = [this](const char *step) {
        m_why = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    // A step that fails without setting errno would otherwise be reported with a stale error from
    // earlier code.
    errno = 0;
    m_udev = udev_new();
    if (!m_udev)
        return failed("udev_new");
    // "udev": the events udev has processed (rules applied), not the kernel's raw ones.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor)
        return failed("udev_monitor_new_from_netlink");
    const QByteArray name = subsystem.toUtf8();
    // The filter has to be in place before receiving is enabled, which is when it takes effect on
    // the socket.
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, name.constData(), nullptr) < 0)
        return failed("udev_monitor_filter_add_match_subsystem_devtype");
    if (udev_monitor_enable_receiving(m_monitor) < 0)
        return failed("udev_monitor_enable_receiving");
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0)
        return failed("udev_monitor_get_fd");
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevMonitor::readEvents);
    return true;
}

void UdevMonitor::readEvents()
{
    // The socket is non-blocking: take every event queued, then wait for the next.
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        const char *action = udev_device_get_action(device);
        const char *node = udev_device_get_devnode(device);
        if (action && node) {
            if (std::strcmp(action, "add") == 0)
                emit added(QString::fromLocal8Bit(node));
            else if (std::strcmp(action, "remove") == 0)
                emit removed(QString::fromLocal8Bit(node));
        }
        udev_device_unref(device);
    }
}

} // namespace video
