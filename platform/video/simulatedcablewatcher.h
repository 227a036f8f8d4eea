#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>

namespace video {

// Works the simulated cameras' cables as their control file (SimulatedCable) changes, and
// announces the devices that leave and arrive with it as udev would announce nodes: by
// the node each listing names (the entry of TOLVANE_SIMULATED_DEVICES). Inactive without
// a control file. The file may be rewritten in place or replaced by a rename.
class SimulatedCableWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SimulatedCableWatcher(QObject *parent = nullptr);

    bool isActive() const { return !m_file.isEmpty(); }

signals:
    void arrived(const QString &node);
    void left(const QString &node);

private:
    void controlChanged();
    // Plugged in or not, per known entry of TOLVANE_SIMULATED_DEVICES, as the cables are now.
    static QHash<QString, bool> pluggedEntries();

    QString m_file;
    QFileSystemWatcher m_watcher;
    QHash<QString, bool> m_plugged;
};

} // namespace video
