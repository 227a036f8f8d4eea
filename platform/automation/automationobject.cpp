/*
 * Picks the object for a server name in a fixed order: a replaced creator first, then the office
 * program, then a plain null object whose calls do nothing.
 */
#include "automationobject.h"

#include "officeapplication.h"

#include <QDebug>

namespace {

// The static lives inside a function so that it is built at first use, even when that happens
// during static initialisation.
AutomationObject::Creator &creator()
{
    static AutomationObject::Creator current;
    return current;
}

} // namespace

AutomationObject::AutomationObject(QObject *parent) : QObject(parent) {}

AutomationObject::~AutomationObject() = default;

AutomationObject *AutomationObject::create(const QString &server)
{
    if (creator())
        return creator()(server);
    if (AutomationObject *office = OfficeApplication::create(server))
        return office;
    qDebug() << "automation: no server" << server << "on this platform";
    return new AutomationObject;
}

void AutomationObject::setCreator(Creator c)
{
    creator() = std::move(c);
}

bool AutomationObject::isNull() const
{
    return true;
}

QVariant AutomationObject::dynamicCall(const char *, const QVariant &)
{
    return QVariant();
}

AutomationObject *AutomationObject::querySubObject(const char *)
{
    return nullptr;
}
