#include "simulatedselection.h"

QStringList SimulatedSelection::names()
{
    QStringList out;
    const QString list = QString::fromLocal8Bit(qgetenv("TOLVANE_SIMULATED_DEVICES"));
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}
