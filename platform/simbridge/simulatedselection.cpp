/*
 * Copies each listed model's id, keeping the video backend's order.
 */
#include "simulatedselection.h"

#include "simulatedbackend.h"

QStringList SimulatedSelection::names()
{
    QStringList out;
    for (const video::SimulatedModel &m : video::SimulatedBackend::models())
        out << m.id;
    return out;
}
