#pragma once

#include "automationobject.h"

// LibreOffice's stand-in for the application's collection of presentations: "Add()"
// opens one new empty Impress presentation, detached, so that it outlives the launcher
// and the running LibreOffice is reused.
class OfficePresentations : public AutomationObject
{
    Q_OBJECT
public:
    OfficePresentations(const QString &program, QObject *parent);

    bool isNull() const override { return false; }
    // "Add()" returns whether soffice could be started; any other call is invalid.
    QVariant dynamicCall(const char *function, const QVariant &argument = QVariant()) override;

private:
    const QString program;
};
