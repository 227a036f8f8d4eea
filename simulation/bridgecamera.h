#pragma once

// The camera a simulated bridge chip sits in, as the bridge reaches it: the camera
// module's zoom and focus motors, and the cable the two share. The video seam's simulated
// document camera is one and attaches itself to the bridge when it is made; until then
// the bridge's motor commands move nothing. Called from any thread: an implementation
// guards itself.
class BridgeCamera
{
public:
    virtual ~BridgeCamera() = default;

    // The zoom motor runs towards wide (-1) or tele (+1) until stopped or at its end.
    virtual void startZoomMotor(int direction) = 0;
    virtual void stopZoomMotor() = 0;
    virtual bool zoomMotorRunning() const = 0;
    virtual long zoom() const = 0;
    // The autofocus run: the focus motor settles on the sharp position for this zoom.
    virtual void autoFocus() = 0;
    virtual long focus() const = 0;
    // Pulled out: the bridge in the camera is gone with it.
    virtual bool unplugged() const = 0;
};
