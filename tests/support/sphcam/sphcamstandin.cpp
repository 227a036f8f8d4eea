/*
 * A stand-in for the vendor camera library, with all 30 entry points, so the vendor
 * route of the camera classes runs in tests. Its devices come from the environment:
 *   SPHCAM_STANDIN_DEVICES  names separated by ';'
 *   SPHCAM_STANDIN_REFUSE   one name whose open fails
 * Built without SPHCam_DeviceIOCtrl when STANDIN_INCOMPLETE is defined.
 * Extra SPHCamStandin_* entry points let a test see what was called.
 */
#include <cstdlib>
#include <cstring>

extern "C" {

#define RECORD_SIZE 1040
#define NAME_OFFSET 16
#define EXPORT __attribute__((visibility("default")))

static int opens, closes, lastIoCode = -1;
static char lastIoName[64];

static void copyName(unsigned char *record, const char *name, size_t n)
{
    memset(record, 0, RECORD_SIZE);
    record[0] = 0xA5; /* the library's own bytes: must come back unchanged */
    if (n > RECORD_SIZE - NAME_OFFSET - 1)
        n = RECORD_SIZE - NAME_OFFSET - 1;
    memcpy(record + NAME_OFFSET, name, n);
}

EXPORT unsigned short SPHCam_GetDeviceList(unsigned char *records, int capacity)
{
    const char *list = getenv("SPHCAM_STANDIN_DEVICES");
    unsigned short n = 0;
    while (list && *list && n < capacity) {
        const char *end = strchr(list, ';');
        size_t len = end ? size_t(end - list) : strlen(list);
        copyName(records + size_t(n) * RECORD_SIZE, list, len);
        ++n;
        list = end ? end + 1 : nullptr;
    }
    return n;
}

EXPORT int SPHCam_OpenDevice(unsigned char *record, int flags)
{
    const char *refuse = getenv("SPHCAM_STANDIN_REFUSE");
    (void)flags;
    if (record[0] != 0xA5)
        return 0;
    if (refuse && strcmp(refuse, reinterpret_cast<const char *>(record) + NAME_OFFSET) == 0)
        return 0;
    ++opens;
    return 1;
}

EXPORT int SPHCam_CloseDevice(unsigned char *record)
{
    (void)record;
    ++closes;
    return 1;
}

#ifndef STANDIN_INCOMPLETE
EXPORT int SPHCam_DeviceIOCtrl(unsigned char *record, unsigned int code, void *in, unsigned int inLength,
                               void *out, unsigned int outLength, unsigned int *returned)
{
    (void)in;
    (void)inLength;
    (void)out;
    (void)outLength;
    if (record[0] != 0xA5)
        return 0;
    lastIoCode = int(code);
    strncpy(lastIoName, reinterpret_cast<const char *>(record) + NAME_OFFSET, sizeof lastIoName - 1);
    if (returned)
        *returned = 0;
    return 1;
}
#endif

/* Bound but never called by the suite. */
#define UNUSED_ENTRY(name) \
    EXPORT int name(void) { return 0; }
UNUSED_ENTRY(SPHCam_GetVersion)
UNUSED_ENTRY(SPHCam_GetLastErr)
UNUSED_ENTRY(SPHCam_GetLastErrMsg)
UNUSED_ENTRY(SPHCam_Init)
UNUSED_ENTRY(SPHCam_Free)
UNUSED_ENTRY(SPHCam_GetDeviceHandle)
UNUSED_ENTRY(SPHCam_GetResolutionList)
UNUSED_ENTRY(SPHCam_SetResolution)
UNUSED_ENTRY(SPHCam_AddVideoDataFilter)
UNUSED_ENTRY(SPHCam_CaptureControl)
UNUSED_ENTRY(SPHCam_SetFrameCaptureParam)
UNUSED_ENTRY(SPHCam_GetFrame)
UNUSED_ENTRY(SPHCam_ReleaseFrame)
UNUSED_ENTRY(SPHCam_SetDispParam)
UNUSED_ENTRY(SPHCam_SetCaptureParam)
UNUSED_ENTRY(SPHCam_CapturePhoto)
UNUSED_ENTRY(SPHCam_SetRecordParam)
UNUSED_ENTRY(SPHCam_GetAudioDeviceList)
UNUSED_ENTRY(SPHCam_SetAudioDevice)
UNUSED_ENTRY(SPHCam_GetSupportProperty)
UNUSED_ENTRY(SPHCam_VideoPropGetRange)
UNUSED_ENTRY(SPHCam_VideoPropGet)
UNUSED_ENTRY(SPHCam_VideoPropSet)
UNUSED_ENTRY(SPHCam_CameraPropGetRange)
UNUSED_ENTRY(SPHCam_CameraPropGet)
UNUSED_ENTRY(SPHCam_CameraPropSet)

/* For tests. */
EXPORT int SPHCamStandin_Opens(void) { return opens; }
EXPORT int SPHCamStandin_Closes(void) { return closes; }
EXPORT int SPHCamStandin_LastIoCode(void) { return lastIoCode; }
EXPORT const char *SPHCamStandin_LastIoName(void) { return lastIoName; }
EXPORT void SPHCamStandin_Reset(void)
{
    opens = closes = 0;
    lastIoCode = -1;
    lastIoName[0] = 0;
}

} // extern "C"
