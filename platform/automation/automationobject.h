#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// An object of a desktop automation server, called by name the way the launcher drives a
// presentation program: created for a server name, then dynamic calls and sub-objects.
// Linux has no such server. For the presentation program LibreOffice stands in when it
// is installed (OfficeApplication); otherwise the object made here is null, every call
// returns an invalid value and no sub-object is ever yielded, so callers end without
// effect. Tests replace the creator to watch the calls.
class AutomationObject : public QObject
{
    Q_OBJECT
public:
    using Creator = std::function<AutomationObject *(const QString &server)>;

    explicit AutomationObject(QObject *parent = nullptr);
    ~AutomationObject() override;

    // The object for the named server; never null itself, but null inside (isNull()) when
    // the server cannot be reached. The caller owns it.
    static AutomationObject *create(const QString &server);
    // Replaces how create() makes objects; an empty creator restores the platform's.
    static void setCreator(Creator creator);

    virtual bool isNull() const;
    virtual QVariant dynamicCall(const char *function, const QVariant &argument = QVariant());
    // A sub-object owned by this one, or null.
    virtual AutomationObject *querySubObject(const char *name);
};
