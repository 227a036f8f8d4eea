/*
 * Answers to one server name, in upper or lower case, when soffice is found, and hands the
 * program's path on to the presentations object, which does the starting.
 */
#include "officeapplication.h"

#include "officepresentations.h"

#include <QStandardPaths>

OfficeApplication::OfficeApplication(const QString &program) : program(program) {}

OfficeApplication *OfficeApplication::create(const QString &server)
{
    if (server.compare(QLatin1String("Powerpoint.Application"), Qt::CaseInsensitive) != 0)
        return nullptr;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return soffice.isEmpty() ? nullptr : new OfficeApplication(soffice);
}

QVariant OfficeApplication::dynamicCall(const char *function, const QVariant &)
{
    // The window shows with the presentation that Add() opens.
    if (qstrcmp(function, "SetVisible(bool)") == 0)
        return QVariant(true);
    return QVariant();
}

AutomationObject *OfficeApplication::querySubObject(const char *name)
{
    // The collection is parented to this object and deleted with it; each request makes another
    // one.
    if (qstrcmp(name, "Presentations") == 0)
        return new OfficePresentations(program, this);
    return nullptr;
}
