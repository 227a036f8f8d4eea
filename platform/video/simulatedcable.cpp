/*
 * Turns the names in the control file into the plugged or unplugged state of the selected cameras.
 * The file is read afresh by each apply(). Names from the file and the selected entries both go
 * through cableOf, so that they meet under the same camera name.
 */
#include "simulatedcable.h"

#include "simulatedcamerastate.h"
#include "simulatedmodel.h"

#include "simulation/simulatedselection.h"

#include <QFile>
#include <QRegularExpression>

namespace video {

QString SimulatedCable::controlFile()
{
    return qEnvironmentVariable("TOLVANE_SIMULATED_UNPLUGGED");
}

QString SimulatedCable::cableOf(const QString &entry)
{
    if (entry == QLatin1String("doccam-xu") || SimulatedSelection::isReplay(entry) || entry == QLatin1String("replay"))
        return QStringLiteral("doccam");
    return entry;
}

QSet<QString> SimulatedCable::pulled()
{
    QSet<QString> out;
    QFile file(controlFile());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return out;
    // A few names; a longer file is no control file.
    const QString text = QString::fromUtf8(file.read(4096));
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &name : text.split(separators, Qt::SkipEmptyParts))
        out << cableOf(name);
    return out;
}

void SimulatedCable::apply()
{
    if (controlFile().isEmpty())
        return;
    const QSet<QString> out = pulled();
    QSet<QString> cables;
    // Collected as a set, so doccam and doccam-xu give one "doccam" that is set once; entries
    // without a model are passed over.
    for (const QString &entry : SimulatedSelection::names())
        if (SimulatedModel m; SimulatedModel::find(cableOf(entry), &m))
            cables << cableOf(entry);
    // A cable missing from the list is plugged in here, not left as it was.
    for (const QString &cable : cables)
        SimulatedCameraState::of(cable).setUnplugged(out.contains(cable));
}

} // namespace video
