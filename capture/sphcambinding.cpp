/*
 * Binds the vendor library at run time and offers its functions only when every listed entry
 * resolves. load() starts from the unloaded state, opens the library by the shared name, resolves
 * the entries into an array and then copies four of them into typed pointers. unload() reverses
 * this and serves the failure path and the destructor too. The name belongs to the whole process
 * and is guarded by a mutex; an object's own pointers and loaded flag have no lock.
 */
#include "sphcambinding.h"

#include <QMutex>

namespace {
QMutex nameMutex;
QString &nameStore()
{
    static QString name = QStringLiteral("SPHCam");
    return name;
}

// Turns an entry's name into its place in EntryNames, so "SPHCam_OpenDevice" gives 6. load()
// indexes with the result unchecked, so names used there must be spelled as in the table.
int entryIndex(const char *name)
{
    for (int i = 0; i < SPHCamBinding::EntryCount; ++i)
        if (qstrcmp(SPHCamBinding::EntryNames[i], name) == 0)
            return i;
    return -1;
}
} // namespace

const char *const SPHCamBinding::EntryNames[EntryCount] = {
    "SPHCam_GetVersion",         "SPHCam_GetLastErr",          "SPHCam_GetLastErrMsg",
    "SPHCam_Init",               "SPHCam_Free",                "SPHCam_GetDeviceList",
    "SPHCam_OpenDevice",         "SPHCam_CloseDevice",         "SPHCam_GetDeviceHandle",
    "SPHCam_GetResolutionList",  "SPHCam_SetResolution",       "SPHCam_AddVideoDataFilter",
    "SPHCam_CaptureControl",     "SPHCam_SetFrameCaptureParam", "SPHCam_GetFrame",
    "SPHCam_ReleaseFrame",       "SPHCam_SetDispParam",        "SPHCam_SetCaptureParam",
    "SPHCam_CapturePhoto",       "SPHCam_SetRecordParam",      "SPHCam_GetAudioDeviceList",
    "SPHCam_SetAudioDevice",     "SPHCam_GetSupportProperty",  "SPHCam_VideoPropGetRange",
    "SPHCam_VideoPropGet",       "SPHCam_VideoPropSet",        "SPHCam_CameraPropGetRange",
    "SPHCam_CameraPropGet",      "SPHCam_CameraPropSet",       "SPHCam_DeviceIOCtrl",
};

void SPHCamBinding::setLibraryName(const QString &name)
{
    QMutexLocker lock(&nameMutex);
    nameStore() = name;
}

QString SPHCamBinding::libraryName()
{
    QMutexLocker lock(&nameMutex);
    return nameStore();
}

SPHCamBinding::SPHCamBinding() = default;

SPHCamBinding::~SPHCamBinding()
{
    unload();
}

bool SPHCamBinding::load()
{
    unload();
    m_library.setFileName(libraryName());
    if (!m_library.load())
        return false;
    for (int i = 0; i < EntryCount; ++i) {
        m_entries[i] = m_library.resolve(EntryNames[i]);
        if (!m_entries[i]) {
            unload(); // incomplete: treated as absent
            return false;
        }
    }
    // The casts restore the real signatures, which nothing checks against the library.
    SPHCam_GetDeviceList = reinterpret_cast<GetDeviceListFn>(m_entries[entryIndex("SPHCam_GetDeviceList")]);
    SPHCam_OpenDevice = reinterpret_cast<OpenDeviceFn>(m_entries[entryIndex("SPHCam_OpenDevice")]);
    SPHCam_CloseDevice = reinterpret_cast<CloseDeviceFn>(m_entries[entryIndex("SPHCam_CloseDevice")]);
    SPHCam_DeviceIOCtrl = reinterpret_cast<DeviceIOCtrlFn>(m_entries[entryIndex("SPHCam_DeviceIOCtrl")]);
    m_loaded = true;
    return true;
}

void SPHCamBinding::unload()
{
    // Pointers are cleared before the library goes, since they would dangle once its code is
    // unmapped.
    for (QFunctionPointer &e : m_entries)
        e = nullptr;
    SPHCam_GetDeviceList = nullptr;
    SPHCam_OpenDevice = nullptr;
    SPHCam_CloseDevice = nullptr;
    SPHCam_DeviceIOCtrl = nullptr;
    if (m_library.isLoaded())
        m_library.unload();
    m_loaded = false;
}
