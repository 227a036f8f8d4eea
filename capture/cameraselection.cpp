#include "cameraselection.h"

#include "ccamerads.h"

CameraChoice chooseCamera(CCameraDS &camera)
{
    CameraChoice best;
    const bool viewer = camera.variant() == CaptureVariant::Viewer;
    const int n = CCameraDS::cameraCount();
    const int m = camera.buildCameraList();
    if (m <= 0 || n <= 0)
        return best;
    char buffer[128] = {};
    for (int i = 0; i < n; ++i) {
        if (!CCameraDS::cameraName(i, buffer, sizeof buffer))
            continue;
        const QString name = QString::fromLocal8Bit(buffer);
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
