/*
 * Answers to two interface identifiers and passes each non-null buffer on to the frame session
 * within the same call, while samples offered through SampleCB are ignored.
 */
#include "csamplegrabbercb.h"

const QUuid IID_IUnknown(0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
const QUuid IID_ISampleGrabberCB(0x0579154A, 0x2B53, 0x4994, 0xB0, 0xD0, 0xE7, 0x73, 0x14, 0x8E, 0xFF,
                                 0x85);

CSampleGrabberCB::CSampleGrabberCB(CaptureVariant variant)
    : session(variant)
{
}

HRESULT CSampleGrabberCB::QueryInterface(const QUuid &riid, void **ppv)
{
    if (riid == IID_ISampleGrabberCB || riid == IID_IUnknown) {
        *ppv = this;
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CSampleGrabberCB::SampleCB(double sampleTime, void *sample)
{
    Q_UNUSED(sampleTime);
    Q_UNUSED(sample);
    return 0;
}

HRESULT CSampleGrabberCB::BufferCB(double sampleTime, const uchar *buffer, long length)
{
    Q_UNUSED(sampleTime);
    if (!buffer)
        return E_POINTER;
    lastLength = length;
    // processFrame drops a buffer shorter than a full frame without reporting it, so 0 is returned
    // even then.
    session.processFrame(buffer, length);
    return 0;
}
