#include "cameraselection.h"

#include "ccamerads.h"

CameraChoice chooseCamera(CCameraDS &camera)
{
    CameraChoice best;
    const bool viewer = camera.variant() == CaptureVariant::Viewer;
    // One listing for the list, the walk and the opens: indexes of one listing are
    // never applied to another.
    const int m = camera.buildCameraList();
    const QVector<video::DeviceInfo> devices = camera.devices();
    const int n = devices.size();
    if (m <= 0 || n <= 0)
        return best;
    for (int i = 0; i < n; ++i) {
        // The name as cameraName() would hand it out: local 8-bit in 128 bytes.
        const QString name = QString::fromLocal8Bit(devices[i].friendlyName.toLocal8Bit().left(127));
        const int kind = viewer ? camera.cameraKind(name) : (camera.isListedCamera(name) ? 1 : 0);
        if (kind == 0)
            continue;
        int w = 0, h = 0;
        camera.openCamera(i, 640, 480);
        camera.resolutionAt(0, w, h);
        camera.closeCamera();
        // Either a wider or a taller candidate wins, each compared strictly.
        if (w > best.width || h > best.height) {
            best.index = i;
            best.width = w;
            best.height = h;
            if (viewer)
                best.kind = kind;
        }
    }
    return best;
}
