#pragma once

#include <QString>

class SystemSeam;

// Makes sure the extension-unit component is registered before the channel tries that
// transport: registers it in process when the process may (older systems, or elevated),
// else starts its installer elevated from the working folder. Keeps no state: whether
// the component is there is asked of the system every time. Silent on every failure;
// the extension-unit probe that follows then finds nothing.
class ExtensionUnitInstaller
{
public:
    static constexpr unsigned RequiredVersion = 0x1000;
    static const QString ComponentLibrary;
    // The installer's file name, as the original wrote it (with its trailing space).
    static const QString InstallerName;
    static constexpr int RegisterWaitMs = 300;
    static constexpr int InstallerWaitMs = 1500;

    explicit ExtensionUnitInstaller(SystemSeam &system);

    // Older systems always count as missing; newer ones when the registration is absent,
    // its file is gone, or its version is below RequiredVersion.
    bool isMissing();
    // Older systems, or both token queries answered and the process is elevated.
    bool mayRegisterDirectly();
    void run();

private:
    SystemSeam &m_system;
};

// The step as the channel calls it, against the given system seam.
void ensureExtensionUnit(SystemSeam &system);
