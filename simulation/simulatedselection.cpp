/*
 * Turns a comma-separated environment variable into device names and scans them for the document
 * camera.
 */
#include "simulatedselection.h"

const QString SimulatedSelection::ReplayPrefix = QStringLiteral("replay:");

QStringList SimulatedSelection::names()
{
    QStringList out;
    const QString list = qEnvironmentVariable("TOLVANE_SIMULATED_DEVICES");
    // Trimming lets "doccam, replay:x" match fully: isReplay() compares from the first character.
    for (const QString &name : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << name.trimmed();
    return out;
}

bool SimulatedSelection::hasDocumentCamera()
{
    for (const QString &name : names())
        if (name == QLatin1String("doccam") || isReplay(name))
            return true;
    return false;
}
