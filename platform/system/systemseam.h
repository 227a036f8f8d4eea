#pragma once

#include <QString>

// The operating-system steps of the extension-unit installation: version and token
// queries, the component's registration record, loading its registration entry point and
// starting its installer elevated. The installation logic (device/) decides; this seam
// only carries out one step each.
class SystemSeam
{
public:
    virtual ~SystemSeam() = default;

    // The system is of the generation that has token elevation (the version query
    // succeeded, NT family, major version above 5).
    virtual bool isVistaOrLater() = 0;
    // The process token's elevation type (2 = full elevation); false when it cannot be read.
    virtual bool elevationType(int *value) = 0;
    // The process token's elevation flag (1 = elevated); false when it cannot be read.
    virtual bool isElevated(int *value) = 0;
    // The registered component: ok only when its version and its file name were both read
    // and that file exists. `version` stays 0 when it could not be read.
    virtual bool registeredComponent(unsigned *version) = 0;
    virtual bool fileExists(const QString &path) = 0;
    // Loads the component library by name, calls its registration entry point when it has
    // one, unloads it. Silent on every failure.
    virtual void registerComponentInProcess(const QString &library) = 0;
    // Starts the program elevated (the user is asked), hidden, without waiting for it;
    // true when it started.
    virtual bool startElevated(const QString &program) = 0;
    virtual QString currentDirectory() = 0;
    virtual void sleepMs(int ms) = 0;
};
