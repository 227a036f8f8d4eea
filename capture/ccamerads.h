#pragma once

#include "capturevariant.h"
#include "csamplegrabbercb.h"
#include "sphcambinding.h"
#include "platform/video/videodevice.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

struct CaptureGate;

// One camera: the device list, the capture of one device into the frame session, its
// resolutions and image properties, and the binding of the optional vendor library.
//
// Threads: every operation runs on the GUI thread, or on another thread while nothing else
// touches the camera (the viewer opens its secondary camera so). Only the frames into the
// session (decoded in place, or through the callback object's processFrame) and the lost
// notification run on the capture worker, and never once closeCamera() has returned.
class CCameraDS : public QObject
{
    Q_OBJECT

public:
    explicit CCameraDS(CaptureVariant variant = CaptureVariant::Viewer, QObject *parent = nullptr);
    ~CCameraDS() override;

    CaptureVariant variant() const { return m_variant; }

    // Device enumeration, from the start of the system's list every time: each call is a
    // listing of its own. Code that walks the devices takes one listing (devices()).
    static int cameraCount();
    // Friendly name of device `index`, local 8-bit, NUL-terminated, at most `size` bytes.
    // 0 only when there are no devices; an index past the end leaves `buffer` untouched.
    static int cameraName(int index, char *buffer, int size);
    // True, with the friendly name in `buffer`, when the device path names the document
    // camera's USB ids.
    static bool ownCameraName(int index, char *buffer, int size);

    // The HID-route probe of the viewer's device list: opens the side channel to the
    // camera's bridge chip and reads its version registers; true when the last read
    // succeeded. Installed by the device channel; without one the route lists nothing.
    using HidRouteProbe = std::function<bool()>;
    static void setHidRouteProbe(HidRouteProbe probe);

    // The camera module's motors over the side channel, installed with the probe; without
    // one, the motor operations of a kind-2 camera fail.
    enum class MotorOperation { ZoomWide, ZoomTele, ZoomStop, AutoFocus };
    using MotorCommandSender = std::function<bool(MotorOperation)>;
    static void setMotorCommandSender(MotorCommandSender sender);

    // Pairs the side channel with a camera: told the USB device of the camera on screen,
    // it takes the bridge node on that device. Installed with the probe.
    using SideChannelPairing = std::function<void(const QString &usbDevice)>;
    static void setSideChannelPairing(SideChannelPairing pairing);
    // Viewer: makes the side channel the one of this (open) camera. The main window calls
    // it for its main camera once that camera is shown; the secondary camera never does.
    void pairSideChannel();

    // Viewer: optical zoom and autofocus. A kind-2 camera gets the motor command over the
    // side channel (the zoom runs from wide/tele until stop). Other kinds: autofocus is
    // the vendor library's command 0xC006 to the current vendor device (nothing without
    // the library); the zoom commands have no vendor form and return false. Results are
    // true when the command went out; callers ignore them.
    bool zoomWide();
    bool zoomTele();
    bool zoomStop();
    bool autoFocus();

    // The listing the indexes of this camera refer to: taken by buildCameraList (and by
    // openCamera when there is none yet), so that a list build, the selection over it and
    // the open of the chosen index all see the same devices, whatever is plugged in
    // meanwhile.
    const QVector<video::DeviceInfo> &devices() const { return m_devices; }
    void refreshDevices();

    // Rebuilds cameraList ("Nor"/"Fbs" + name in the viewer, bare vendor names in the
    // fast-capture window); returns its length. The fast-capture window knows cameras only
    // through the vendor library, which no Linux system has: while it is not loaded, that
    // list holds the document cameras (found by their USB ids, as ownCameraName finds
    // them) by bare name instead. With the library loaded, only its cameras are listed.
    int buildCameraList();
    // Viewer: 0 when no entry contains `name`, 2 when the first that does begins with
    // "Fbs", else 1.
    int cameraKind(const QString &name) const;
    // Fast capture: an entry equals `name` exactly.
    bool isListedCamera(const QString &name) const;

    // Opens device `index` of devices() at (about) width x height and starts its frames
    // into the session. A false result leaves what was opened in place until
    // closeCamera(), and lastError() says why.
    bool openCamera(int index, int width, int height);
    // Why the last open failed: an errno value, 0 after a success. EBUSY: another program
    // holds the camera; ENOSPC: too little USB bandwidth left (another camera on the bus).
    int lastError() const { return m_lastError; }
    // Those reasons in the user's words; empty for other errors.
    static QString failureReason(int error);
    // On too little USB bandwidth, open at a lower frame rate, then at smaller sizes,
    // before failing: for a second camera beside the main one.
    bool bandwidthFallback = false;
    // Stops the capture and releases the device; currentIndex stays. Once it returns, no
    // frame reaches the session and no loss is reported.
    void closeCamera();
    // Viewer: the device's own close (the worker's join, stream off, unmap, close) runs
    // on a thread of its own (DeviceCloser), so closeCamera() returns at once; opening
    // that device again waits for it. Whoever sets it calls DeviceCloser::waitForAll()
    // before the program ends.
    bool closeAside = false;
    // False when no device was ever opened; otherwise closes and reopens the last device.
    bool setResolution(int width, int height);

    // A camera that went away, brought back while the GUI thread goes on (CameraReturn):
    // the GUI thread begins a handover, another thread finds, opens and starts the device
    // (bringBack), and the GUI thread takes it over. Frames of the device brought back
    // reach the session from its start, behind the handover's own gate, which any close
    // of this camera in between shuts: the handover is then called off.
    struct Handover
    {
        std::shared_ptr<CaptureGate> gate;
        video::DeviceInfo gone; // the device opened last
        QSize size;             // the size of its last stream, or the one last asked for
        bool bandwidthFallback = false;
        // Filled by bringBack.
        QVector<video::DeviceInfo> listing;
        int index = -1; // into listing
        std::unique_ptr<video::VideoDevice> device;
        int error = 0; // errno of the search or open that failed
    };
    // GUI thread: a handover of the device opened last; empty (no gate) when none was.
    Handover beginHandover();
    // Any thread: lists the devices, and opens and starts the first that may be the one
    // gone (CameraMatch) at the handover's size, stepping down its rate when the USB bus
    // has too little bandwidth and bandwidthFallback is set. Of this camera it touches the
    // session's frame size (no frames flow while the camera is gone) and, through the
    // gate, the frame and loss callbacks. False, with its error, when none starts.
    bool bringBack(Handover &handover);
    // GUI thread: the device brought back becomes this camera's, the dead one closed as a
    // close would; false, the device brought back closed, when the handover was called
    // off or brought nothing.
    bool takeOver(Handover &handover);
    // GUI thread: closes what the handover brought; its callbacks reach nothing after.
    void dropHandover(Handover &handover);

    // The sizes of capabilities 0, 2, 4, ... below N/2, count = N/4; records the widest.
    void listResolutions(QVector<QSize> &table, int &count);
    // Size of one capability; width and height unchanged on failure.
    void resolutionAt(int capabilityIndex, int &width, int &height) const;

    // Range, default and current value of one image property; true when the range was
    // read. Set operations write a manual value (see video::VideoDevice::setProperty).
    bool getBrightness(long &min, long &max, long &def, long &value);
    bool getContrast(long &min, long &max, long &def, long &value);
    bool getSaturation(long &min, long &max, long &def, long &value);
    bool getSharpness(long &min, long &max, long &def, long &value);
    bool getGamma(long &min, long &max, long &def, long &value);
    bool getExposure(long &min, long &max, long &def, long &value);
    bool getZoom(long &min, long &max, long &def, long &value);
    bool getFocus(long &min, long &max, long &def, long &value);
    bool setBrightness(long value);
    bool setContrast(long value);
    bool setSaturation(long value);
    bool setSharpness(long value);
    bool setGamma(long value);
    bool setExposure(long value);
    bool setZoom(long value);
    bool setFocus(long value);
    bool getProperty(video::Property p, long &min, long &max, long &def, long &value);
    bool setProperty(video::Property p, long value);
    // Viewer: exposure's or focus's automatic mode back on; false when the camera has none.
    bool setAutomatic(video::Property p);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isRunning() const { return running; }
    // The device went away while streaming; the last picture stays in the session.
    bool deviceLost() const { return m_lost; }
    DSCameraSession &session() { return m_callback.session; }
    const DSCameraSession &session() const { return m_callback.session; }
    CSampleGrabberCB &callback() { return m_callback; }
    SPHCamBinding &sphcam() { return m_sphcam; }
    // The vendor device opened last by buildCameraList; vendor commands go there.
    SPHCamDeviceRecord &currentVendorDevice() { return m_currentVendorDevice; }

    // Viewer: widest entry of the last listResolutions and its height.
    int widestWidth = 0;
    int widestHeight = 0;
    // Viewer: 1 vendor-library camera, 2 HID side channel, 3 no optical zoom control.
    int deviceKind = 1;
    bool running = false;
    // The open device's index; NeverOpened until a device was opened.
    static constexpr int NeverOpened = 555;
    int currentIndex = NeverOpened;
    QStringList cameraList;

signals:
    // The device went away while streaming. Emitted on the capture worker: connect with
    // a queued (or automatic) connection.
    void cameraStopped();

private:
    bool openDevice(const video::DeviceInfo &device, int index, int width, int height);
    // Starts the open device; with bandwidthFallback, steps down on ENOSPC.
    bool startDevice();
    // Starts `device`'s frames into the session behind `gate`. Touches this camera only
    // through the session's frame size and the gated callbacks.
    bool startInto(video::VideoDevice &device, const std::shared_ptr<CaptureGate> &gate);
    bool startBroughtBack(Handover &handover, const video::DeviceInfo &device);
    bool startWithinBandwidth();
    void addVendorCameras(bool keepOpen);
    void addHidRouteCameras();
    // Appends tag + name for every device ownCameraName accepts, in device order.
    void addDocumentCameras(const QString &tag);
    bool sendMotorCommand(MotorOperation operation);

    CaptureVariant m_variant;
    std::unique_ptr<video::VideoDevice> m_device;
    QVector<video::DeviceInfo> m_devices;
    video::DeviceInfo m_deviceInfo; // of the device opened last
    QSize m_wantedSize;             // of its last stream, else the size last asked for
    int m_lastError = 0;
    int m_width = 0;
    int m_height = 0;
    std::atomic<bool> m_lost{false};
    // Shut by closeCamera(): the worker's callbacks and frame sink pass it before
    // touching this camera.
    std::shared_ptr<CaptureGate> m_gate;
    // The gate of a handover under way; shut with the camera's own.
    std::shared_ptr<CaptureGate> m_handoverGate;
    CSampleGrabberCB m_callback;
    SPHCamBinding m_sphcam;
    SPHCamDeviceRecord m_currentVendorDevice;
    SPHCamDeviceRecord m_vendorDevices[16];
};
