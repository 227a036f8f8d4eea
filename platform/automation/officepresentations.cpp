/*
 * Turns the exact call name "Add()" into a detached start of the program; the result tells only
 * whether it started.
 */
#include "officepresentations.h"

#include <QProcess>

OfficePresentations::OfficePresentations(const QString &program, QObject *parent)
    : AutomationObject(parent), program(program)
{
}

QVariant OfficePresentations::dynamicCall(const char *function, const QVariant &)
{
    if (qstrcmp(function, "Add()") != 0)
        return QVariant();
    return QVariant(QProcess::startDetached(program, {QStringLiteral("--impress")}));
}
