#pragma once

#include "shared/comresult.h"
#include "dscamerasession.h"

#include <QUuid>

// Interface identifiers the callback answers to.
extern const QUuid IID_IUnknown;
extern const QUuid IID_ISampleGrabberCB;

// The capture callback: hands each frame of the capture worker to the camera's frame
// session. It lives exactly as long as its CCameraDS and is not reference counted.
class CSampleGrabberCB
{
public:
    explicit CSampleGrabberCB(CaptureVariant variant);

    HRESULT QueryInterface(const QUuid &riid, void **ppv);
    unsigned long AddRef() { return 2; }
    unsigned long Release() { return 1; }
    HRESULT SampleCB(double sampleTime, void *sample);
    // Runs on the capture worker. E_POINTER for a null buffer; otherwise the frame goes
    // to the session.
    HRESULT BufferCB(double sampleTime, const uchar *buffer, long length);

    // Length of the last buffer; written on the capture worker.
    long lastLength = 0;
    DSCameraSession session;
};
