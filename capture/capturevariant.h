#pragma once

// Which program a capture object serves, chosen once at construction. The fast-capture
// window's camera has no image properties, no resolution table and no route over the
// HID side channel; its session keeps no freeze or double-size state.
enum class CaptureVariant {
    Viewer,
    FastCapture,
};
