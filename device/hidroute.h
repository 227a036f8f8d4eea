#pragma once

// The viewer's HID route: how CCameraDS reaches the document camera's bridge chip. Built
// apart from the device channel so that the channel needs no camera code and the
// fast-capture window, which has no side channel, links neither.
class HidRoute
{
public:
    // Opens the channel, sets the I2C mode and reads the camera module's version
    // registers (CameraModule, values unused). True when the channel opened and the last
    // read (0xF2) succeeded.
    static bool probe();
    // Makes CCameraDS use this probe for its device list, the channel's motor commands
    // for a kind-2 camera, and the channel's pairing with the camera on screen. The
    // viewer calls it once at start.
    static void install();
    static void uninstall();
};
