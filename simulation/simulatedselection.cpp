#include "simulatedselection.h"

QStringList SimulatedSelection::names()
{
    QStringList out;
    const QString list = qEnvironmentVariable("TOLVANE_SIMULATED_DEVICES");
    for (const QString &name : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << name.trimmed();
    return out;
}
