#pragma once

class CCameraDS;

// The camera chosen at start-up: the listed device with the largest first capability.
struct CameraChoice
{
    static constexpr int None = 255;
    int index = None;
    int width = 0;  // size of that device's first capability
    int height = 0;
    int kind = 1;   // viewer: cameraKind of the chosen device
    bool found() const { return index != None; }
};

// Runs the start-up selection on `camera` (the viewer's or the fast-capture window's,
// by its variant): every listed device is opened at 640 x 480, its first capability
// read, and closed again. A strictly wider or strictly taller candidate replaces the
// best so far. The camera is closed afterwards; the caller opens the choice.
CameraChoice chooseCamera(CCameraDS &camera);
