#pragma once

#include "sphcamdevicerecord.h"

#include <QLibrary>

// The optional vendor camera library, bound at run time by the standard library search
// ("SPHCam" -> libSPHCam.so). All 30 entry points must resolve, or the library counts as
// absent. Four of them are called; their signatures are below.
class SPHCamBinding
{
public:
    using GetDeviceListFn = unsigned short (*)(SPHCamDeviceRecord *records, int capacity);
    using OpenDeviceFn = int (*)(SPHCamDeviceRecord *record, int flags);
    using CloseDeviceFn = int (*)(SPHCamDeviceRecord *record);
    using DeviceIOCtrlFn = int (*)(SPHCamDeviceRecord *record, unsigned int code, void *in,
                                   unsigned int inLength, void *out, unsigned int outLength,
                                   unsigned int *returned);

    static constexpr int EntryCount = 30;
    static const char *const EntryNames[EntryCount];

    SPHCamBinding();
    ~SPHCamBinding();
    SPHCamBinding(const SPHCamBinding &) = delete;
    SPHCamBinding &operator=(const SPHCamBinding &) = delete;

    // Loads the library and resolves every entry point; silent either way.
    bool load();
    void unload();
    bool loaded() const { return m_loaded; }

    // Null while not loaded.
    GetDeviceListFn SPHCam_GetDeviceList = nullptr;
    OpenDeviceFn SPHCam_OpenDevice = nullptr;
    CloseDeviceFn SPHCam_CloseDevice = nullptr;
    DeviceIOCtrlFn SPHCam_DeviceIOCtrl = nullptr;

    // The name or path the library is loaded by; "SPHCam" unless a test points it at a
    // stand-in by full path. Applies to later load() calls.
    static void setLibraryName(const QString &name);
    static QString libraryName();

private:
    QLibrary m_library;
    bool m_loaded = false;
    QFunctionPointer m_entries[EntryCount] = {};
};
