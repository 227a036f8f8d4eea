/*
 * Decides whether the component needs registering and, if so, either registers it in this process
 * or starts the installer. run() asks isMissing() first, then mayRegisterDirectly() picks the way.
 * Both ways end in a fixed wait and report no result, so the caller learns the outcome only from
 * its own probe.
 */
#include "extensionunitinstaller.h"

#include "platform/system/systemseam.h"

namespace {
const int FullElevation = 2;
} // namespace

const QString ExtensionUnitInstaller::ComponentLibrary = QStringLiteral("emxunit.dll");
const QString ExtensionUnitInstaller::InstallerName = QStringLiteral("Install_UvcCtrl.exe ");

ExtensionUnitInstaller::ExtensionUnitInstaller(SystemSeam &system)
    : m_system(system)
{
}

bool ExtensionUnitInstaller::isMissing()
{
    if (!m_system.isVistaOrLater())
        return true;
    unsigned version = 0;
    // The version is compared only when a registration was found: 0x0FFF still counts as missing,
    // 0x1000 is enough.
    return !m_system.registeredComponent(&version) || version < RequiredVersion;
}

bool ExtensionUnitInstaller::mayRegisterDirectly()
{
    if (!m_system.isVistaOrLater())
        return true;
    int type = 0;
    int elevated = 0;
    const bool typeRead = m_system.elevationType(&type);
    const bool elevatedRead = m_system.isElevated(&elevated);
    // A failed query refuses direct registration, even if the other one reports elevation.
    return typeRead && elevatedRead && (type == FullElevation || elevated == 1);
}

void ExtensionUnitInstaller::run()
{
    if (!isMissing())
        return;
    if (mayRegisterDirectly()) {
        m_system.registerComponentInProcess(ComponentLibrary);
        // Gives the registration time to take effect before the caller probes for it.
        m_system.sleepMs(RegisterWaitMs);
        return;
    }
    const QString installer = m_system.currentDirectory() + QLatin1Char('/') + InstallerName;
    // Waits only if the installer really started; the time is fixed and does not follow the
    // installer's exit.
    if (m_system.fileExists(installer) && m_system.startElevated(installer))
        m_system.sleepMs(InstallerWaitMs);
}

void ensureExtensionUnit(SystemSeam &system)
{
    ExtensionUnitInstaller(system).run();
}
