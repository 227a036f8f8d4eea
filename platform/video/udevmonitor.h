#pragma once

#include <QObject>
#include <QString>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace video {

// udev's announcements of the devices of one subsystem arriving and leaving, read from
// its netlink monitor as they come (a socket notifier on the GUI thread's event loop).
// Only what udev has finished with is announced, so an arrived node already has its
// permissions. Where no udev runs (a container), the monitor opens and stays silent.
class UdevMonitor : public QObject
{
    Q_OBJECT

public:
    explicit UdevMonitor(const QString &subsystem, QObject *parent = nullptr);
    ~UdevMonitor() override;

    // The monitor is listening; when not, why() says what failed.
    bool isOpen() const { return m_notifier != nullptr; }
    QString why() const { return m_why; }

signals:
    // A device node (/dev/videoN) was added or removed.
    void added(const QString &node);
    void removed(const QString &node);

private:
    bool open(const QString &subsystem);
    void readEvents();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QString m_why;
};

} // namespace video
