#pragma once

#include "automationobject.h"

// The presentation program's application object on Linux: LibreOffice, when its
// `soffice` is on the path. Made visible it does nothing (its window shows with the
// document); its "Presentations" collection adds a presentation by starting
// `soffice --impress`, which a running LibreOffice answers with a new window.
class OfficeApplication : public AutomationObject
{
    Q_OBJECT
public:
    // The object for "Powerpoint.Application" when soffice is found; null otherwise.
    static OfficeApplication *create(const QString &server);

    bool isNull() const override { return false; }
    QVariant dynamicCall(const char *function, const QVariant &argument = QVariant()) override;
    AutomationObject *querySubObject(const char *name) override;

private:
    explicit OfficeApplication(const QString &program);
    const QString program;
};
