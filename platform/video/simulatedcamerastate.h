#pragma once

#include "videotypes.h"

#include "simulation/bridgecamera.h"

#include <QElapsedTimer>

#include <mutex>

namespace video {

// The state of one simulated camera model that outlives its opened device: the eight
// property values and the zoom motor. Process-wide, so a reopen at another size keeps
// the values, and so the simulated bridge chip (device channel) can drive the motor that
// the picture and the zoom property follow: the document camera's state is the bridge's
// BridgeCamera. Thread-safe: the capture worker reads the zoom every frame while the GUI
// thread or the bridge writes it.
class SimulatedCameraState : public BridgeCamera
{
public:
    // "doccam" (shared by doccam and doccam-xu: one camera, two ways to its bridge)
    // or "webcam"; any other name gets a state of its own.
    static SimulatedCameraState &of(const QString &model);

    bool range(Property p, PropertyRange *out) const;
    // The current value; the zoom includes the motor's motion up to now.
    long value(Property p) const;
    // Clamps into the range, as a driver does.
    void setValue(Property p, long v);

    // The zoom motor: runs towards wide (-1) or tele (+1) until stopped or at its end.
    void startZoomMotor(int direction) override;
    void stopZoomMotor() override;
    bool zoomMotorRunning() const override;
    long zoom() const override { return value(Property::Zoom); }
    // Sets the focus to the sharp position for the present zoom.
    void autoFocus() override;
    long focus() const override { return value(Property::Focus); }
    // Units of the zoom property per second of motor motion.
    static constexpr int ZoomSpeed = 200;

    // Pulls the camera's cable (tests, SimulatedCable): an open device ends its stream as
    // lost and the camera cannot be opened until it is plugged back. Plugged back, it is
    // a new connection: a device opened before stays dead, as a kernel's file handle of
    // an unplugged camera does, and the camera has powered up with its property values
    // at their defaults.
    void setUnplugged(bool unplugged);
    bool unplugged() const override;
    // Counts the times the camera was plugged back in; a device opened remembers it.
    quint64 connection() const;
    // Plugged in, on the same connection as when `connection` was read.
    bool connectedAs(quint64 connection) const;

    // Back to the power-on values, plugged in; for tests.
    void reset();

private:
    explicit SimulatedCameraState(const QString &model);
    long zoomNow() const; // needs m_mutex held
    void plug(bool unplugged); // needs m_mutex held
    long clamp(Property p, long v) const;

    mutable std::mutex m_mutex;
    QString m_model;
    PropertyRange m_ranges[PropertyCount];
    long m_values[PropertyCount];
    int m_motorDirection = 0;
    bool m_unplugged = false;
    quint64 m_connection = 0;
    long m_motorStartZoom = 0;
    QElapsedTimer m_motorClock;
};

} // namespace video
