/*
 * Watches the control file and its folder, and turns each change into arrived and left signals.
 * Every change applies the cables first, then compares the new plugged state of the entries with
 * the snapshot in m_plugged, which is then replaced.
 */
#include "simulatedcablewatcher.h"

#include "simulatedcable.h"
#include "simulatedcamerastate.h"
#include "simulatedmodel.h"

#include "simulation/simulatedselection.h"

#include <QFileInfo>

namespace video {

SimulatedCableWatcher::SimulatedCableWatcher(QObject *parent)
    : QObject(parent)
    , m_file(SimulatedCable::controlFile())
{
    if (m_file.isEmpty())
        return;
    m_file = QFileInfo(m_file).absoluteFilePath();
    // The folder tells of the file made, removed or renamed over; the file of writes.
    m_watcher.addPath(QFileInfo(m_file).absolutePath());
    if (QFileInfo::exists(m_file))
        m_watcher.addPath(m_file);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SimulatedCableWatcher::controlChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SimulatedCableWatcher::controlChanged);
    // Applied before the first snapshot, so a camera already pulled at the start is the baseline
    // and raises no left signal.
    SimulatedCable::apply();
    m_plugged = pluggedEntries();
}

QHash<QString, bool> SimulatedCableWatcher::pluggedEntries()
{
    QHash<QString, bool> out;
    for (const QString &entry : SimulatedSelection::names()) {
        const QString cable = SimulatedCable::cableOf(entry);
        if (SimulatedModel m; SimulatedModel::find(cable, &m))
            out.insert(entry, !SimulatedCameraState::of(cable).unplugged());
    }
    return out;
}

void SimulatedCableWatcher::controlChanged()
{
    // A file replaced by a rename is a new file to the watcher: watch it again.
    if (QFileInfo::exists(m_file) && !m_watcher.files().contains(m_file))
        m_watcher.addPath(m_file);
    SimulatedCable::apply();
    const QHash<QString, bool> now = pluggedEntries();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // An entry missing from the last snapshot is compared with its own state and so raises no
        // signal. Entries sharing a cable, such as doccam and doccam-xu, are each announced.
        if (m_plugged.value(it.key(), it.value()) == it.value())
            continue;
        if (it.value())
            emit arrived(it.key());
        else
            emit left(it.key());
    }
    m_plugged = now;
}

} // namespace video
