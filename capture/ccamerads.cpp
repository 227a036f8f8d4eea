/*
 * Opens one camera at a time and feeds its frames into the session owned by the callback object,
 * while list building, name matching and hook-based side channel commands sit around that. Each
 * start gets its own CaptureGate, a mutex with an open flag that the worker's callbacks pass
 * before they touch the camera. Closing shuts the gate first and stops the device afterwards. A
 * lost camera comes back through beginHandover(), bringBack() and takeOver(), in that order, and a
 * close or a newer handover in between calls it off.
 */
#include "ccamerads.h"

#include "cameramatch.h"
#include "devicecloser.h"
#include "gatedframesink.h"
#include "platform/video/deviceregistry.h"

#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Matched as case-sensitive substrings of the device path, so the path has to carry the ids in
// lower case.
const char DocCamVendor[] = "vid_eb1a";
const char DocCamProduct[] = "pid_2581";
const QString VendorTag = QStringLiteral("Nor");
// cameraKind() tells the two routes apart by this prefix alone, so the tag put on in
// addHidRouteCameras() and the one tested there must stay the same.
const QString HidTag = QStringLiteral("Fbs");
// Has to equal the length of m_vendorDevices in the header: addVendorCameras() passes it as the
// capacity and clamps the returned count to it.
const int VendorTableSize = 16;

// The value of deviceKind that sends zoom and autofocus over the side channel; cameraKind()
// returns the same number for an "Fbs" entry.
const int HidRouteKind = 2;
// The vendor library's autofocus command.
const unsigned int VendorAutoFocus = 0xC006;

QMutex probeMutex; // guards the three hooks
// The three stores are function-local statics, built on first use and shared by all camera
// objects. They return bare references, so the caller must hold probeMutex while using one.
CCameraDS::HidRouteProbe &probeStore()
{
    static CCameraDS::HidRouteProbe probe;
    return probe;
}
CCameraDS::MotorCommandSender &motorSenderStore()
{
    static CCameraDS::MotorCommandSender sender;
    return sender;
}
CCameraDS::SideChannelPairing &pairingStore()
{
    static CCameraDS::SideChannelPairing pairing;
    return pairing;
}

bool isDocumentCamera(const video::DeviceInfo &device)
{
    return device.devicePath.contains(QLatin1String(DocCamVendor))
           && device.devicePath.contains(QLatin1String(DocCamProduct));
}

// Local 8-bit, cut to fit `size` bytes with its NUL.
void copyName(const QString &name, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const QByteArray bytes = name.toLocal8Bit();
    // One byte is kept for the NUL: with size 128, a name of 200 bytes is cut to 127 and the NUL
    // lands in buffer[127]; a name of 10 bytes puts it in buffer[10].
    const int n = qMin(bytes.size(), size - 1);
    std::memcpy(buffer, bytes.constData(), size_t(n));
    buffer[n] = '\0';
}
} // namespace

CCameraDS::CCameraDS(CaptureVariant variant, QObject *parent)
    : QObject(parent)
    , m_variant(variant)
    , m_callback(variant)
{
    m_currentVendorDevice.clear();
    // The records are cleared before the library is loaded, so none holds indeterminate data when
    // the first vendor call sees it. Whether the load worked is asked later through loaded().
    for (SPHCamDeviceRecord &r : m_vendorDevices)
        r.clear();
    m_sphcam.load();
}

CCameraDS::~CCameraDS()
{
    // The device goes first, while the session and the gate its worker uses still exist; members
    // are destroyed only after this body has run.
    closeCamera();
    cameraList.clear();
    m_sphcam.unload();
}

int CCameraDS::cameraCount()
{
    return video::DeviceRegistry::instance().devices().size();
}

int CCameraDS::cameraName(int index, char *buffer, int size)
{
    const QVector<video::DeviceInfo> devices = video::DeviceRegistry::instance().devices();
    if (devices.isEmpty())
        return 0;
    if (index >= 0 && index < devices.size())
        copyName(devices[index].friendlyName, buffer, size);
    // Says only that devices exist, not that a name was written: an index out of range also ends
    // here, with the buffer as it was.
    return 1;
}

bool CCameraDS::ownCameraName(int index, char *buffer, int size)
{
    const QVector<video::DeviceInfo> devices = video::DeviceRegistry::instance().devices();
    if (index < 0 || index >= devices.size() || !isDocumentCamera(devices[index]))
        return false;
    copyName(devices[index].friendlyName, buffer, size);
    return true;
}

void CCameraDS::refreshDevices()
{
    m_devices = video::DeviceRegistry::instance().devices();
}

// An empty function uninstalls the hook, here and in the two setters below, because every user
// tests its copy before calling it.
void CCameraDS::setHidRouteProbe(HidRouteProbe probe)
{
    QMutexLocker lock(&probeMutex);
    probeStore() = std::move(probe);
}

void CCameraDS::setMotorCommandSender(MotorCommandSender sender)
{
    QMutexLocker lock(&probeMutex);
    motorSenderStore() = std::move(sender);
}

void CCameraDS::setSideChannelPairing(SideChannelPairing pairing)
{
    QMutexLocker lock(&probeMutex);
    pairingStore() = std::move(pairing);
}

void CCameraDS::pairSideChannel()
{
    if (m_variant != CaptureVariant::Viewer || !m_device)
        return;
    // The hook is copied under the lock and called after it is released. It may then take its
    // time, or install another hook, without blocking on probeMutex, which is not recursive.
    SideChannelPairing pairing;
    {
        QMutexLocker lock(&probeMutex);
        pairing = pairingStore();
    }
    if (pairing)
        pairing(m_deviceInfo.usbDevice);
}

bool CCameraDS::sendMotorCommand(MotorOperation operation)
{
    // This one test serves all motor operations: for a camera of kind 1 or 3 the zoom calls below
    // return false without looking at the hook.
    if (deviceKind != HidRouteKind)
        return false;
    MotorCommandSender sender;
    {
        QMutexLocker lock(&probeMutex);
        sender = motorSenderStore();
    }
    // The empty sender is tested first, since calling an empty std::function throws.
    return sender && sender(operation);
}

bool CCameraDS::zoomWide()
{
    return sendMotorCommand(MotorOperation::ZoomWide);
}

bool CCameraDS::zoomTele()
{
    return sendMotorCommand(MotorOperation::ZoomTele);
}

bool CCameraDS::zoomStop()
{
    return sendMotorCommand(MotorOperation::ZoomStop);
}

bool CCameraDS::autoFocus()
{
    // A kind-2 camera never falls through to the vendor library, even when the motor command
    // fails.
    if (deviceKind == HidRouteKind)
        return sendMotorCommand(MotorOperation::AutoFocus);
    if (!m_sphcam.loaded())
        return false;
    unsigned int returned = 0;
    return m_sphcam.SPHCam_DeviceIOCtrl(&m_currentVendorDevice, VendorAutoFocus, nullptr, 0,
                                        nullptr, 0, &returned) != 0;
}

int CCameraDS::buildCameraList()
{
    cameraList.clear();
    refreshDevices();
    const bool viewer = m_variant == CaptureVariant::Viewer;
    // Three outcomes: with the library loaded, its cameras; without it, the fast-capture window
    // lists document cameras untagged; and a viewer whose list is still empty tries the side
    // channel. The viewer therefore never mixes "Nor" and "Fbs" entries in one list.
    if (m_sphcam.loaded())
        addVendorCameras(viewer);
    else if (!viewer)
        addDocumentCameras(QString()); // no vendor library on this system: see the header
    if (viewer && cameraList.isEmpty())
        addHidRouteCameras();
    return cameraList.size();
}

// The viewer keeps every vendor device it opened open; the fast-capture window only
// asks for the names and closes each again.
void CCameraDS::addVendorCameras(bool keepOpen)
{
    m_currentVendorDevice.clear();
    // The clamp keeps the loop inside the 16 records whatever count the library reports; a count
    // of zero or less skips the loop.
    const int n = qMin<int>(m_sphcam.SPHCam_GetDeviceList(m_vendorDevices, VendorTableSize),
                            VendorTableSize);
    for (int i = 0; i < n; ++i) {
        // A device that does not open is left out, so positions in cameraList need not match those
        // in m_vendorDevices.
        if (!m_sphcam.SPHCam_OpenDevice(&m_vendorDevices[i], 0))
            continue;
        // Overwritten on each pass, so the last device that opened is the one autoFocus()
        // addresses.
        m_currentVendorDevice = m_vendorDevices[i];
        const QString name = m_vendorDevices[i].name();
        if (keepOpen) {
            cameraList << VendorTag + name;
        } else {
            cameraList << name;
            m_sphcam.SPHCam_CloseDevice(&m_vendorDevices[i]);
        }
    }
}

void CCameraDS::addHidRouteCameras()
{
    HidRouteProbe probe;
    {
        QMutexLocker lock(&probeMutex);
        probe = probeStore();
    }
    // The probe talks to the side channel as a whole, not to one device: once it succeeds, every
    // document camera in the listing gets the "Fbs" tag.
    if (!probe || !probe())
        return;
    addDocumentCameras(HidTag);
}

void CCameraDS::addDocumentCameras(const QString &tag)
{
    char name[128];
    for (const video::DeviceInfo &device : m_devices) {
        if (!isDocumentCamera(device))
            continue;
        // The name as cameraName() hands it out, so that the selection finds it.
        copyName(device.friendlyName, name, sizeof name);
        cameraList << tag + QString::fromLocal8Bit(name);
    }
}

int CCameraDS::cameraKind(const QString &name) const
{
    // The first entry containing the name decides, so order matters: for "Cam", a list of "NorCam
    // 2" and "FbsCam" gives 1. It is a substring test because entries carry a tag in front of the
    // name.
    for (const QString &entry : cameraList)
        if (entry.contains(name))
            return entry.startsWith(HidTag) ? 2 : 1;
    return 0;
}

bool CCameraDS::isListedCamera(const QString &name) const
{
    return cameraList.contains(name, Qt::CaseSensitive);
}

bool CCameraDS::openCamera(int index, int width, int height)
{
    // Relisting replaces m_devices, so an index chosen from the earlier listing may then mean
    // another device. An index within the current listing leaves it alone, which keeps a selection
    // and its open on the same devices.
    if (index < 0 || index >= m_devices.size())
        refreshDevices(); // no listing yet, or one that does not reach that far
    if (index < 0 || index >= m_devices.size()) {
        // A failed lookup still ends the running capture, as any other failed open does.
        closeCamera();
        m_lastError = ENODEV;
        return false;
    }
    return openDevice(m_devices[index], index, width, height);
}

bool CCameraDS::openDevice(const video::DeviceInfo &device, int index, int width, int height)
{
    // A second open without a close would leak the first device and its worker.
    closeCamera();
    DeviceCloser::waitFor(device.node); // the kernel streams a node once
    m_deviceInfo = device;
    // Stored before the open is tried, so after a failure beginHandover() still has the size that
    // was asked for; a success replaces it below with the size really connected.
    m_wantedSize = QSize(width, height);
    m_lastError = 0;
    m_device = video::DeviceRegistry::instance().open(device);
    if (!m_device) {
        // errno may be 0 although the open failed, and a 0 in lastError() would read as success.
        m_lastError = errno ? errno : ENODEV;
        return false;
    }
    // The device may connect at another size than the one asked for, so success is judged by a
    // connected size that is not empty.
    if (!m_device->setFormat(width, height) || m_device->connectedSize().isEmpty()) {
        m_lastError = m_device->lastError();
        return false;
    }
    if (!startDevice()) {
        m_lastError = m_device->lastError();
        return false;
    }
    running = true;
    // Set only once frames have started, so a first open that fails leaves NeverOpened, and
    // setResolution() and beginHandover() go on refusing.
    currentIndex = index;
    m_wantedSize = QSize(m_width, m_height);
    return true;
}

bool CCameraDS::startDevice()
{
    const QSize connected = m_device->connectedSize();
    m_width = connected.width();
    m_height = connected.height();
    m_lost = false;
    // A gate of this start's own: a worker still running down after closeCamera() finds
    // it shut, whatever this camera opens meanwhile.
    m_gate = std::make_shared<CaptureGate>();
    const bool started = startInto(*m_device, m_gate);
    // The fallback is for ENOSPC alone; any other error would not be cured by a slower rate or a
    // smaller picture.
    return started || (bandwidthFallback && m_device->lastError() == ENOSPC && startWithinBandwidth());
}

bool CCameraDS::startInto(video::VideoDevice &device, const std::shared_ptr<CaptureGate> &gate)
{
    const QSize connected = device.connectedSize();
    {
        // Behind the gate: a handover called off meanwhile leaves the size to whoever
        // opens the camera now.
        std::lock_guard<std::mutex> lock(gate->mutex);
        // Flag and size are handled under one lock, so closeCamera() cannot shut the gate between
        // the test and the writes.
        if (!gate->open)
            return false;
        m_callback.session.width = connected.width();
        m_callback.session.height = connected.height();
    }
    // A device that decodes does so straight into the session's slots, behind the gate;
    // one that yields BGR24 goes through the callback object.
    device.setFrameSink(std::make_shared<GatedFrameSink>(gate, m_callback.session));
    // Both callbacks hold their own reference to the gate, so it outlives m_gate.reset() for as
    // long as the device keeps them. They touch `this` only after finding the gate open.
    return device.start(
        [this, gate](const uchar *data, long length) {
            std::lock_guard<std::mutex> lock(gate->mutex);
            if (gate->open)
                m_callback.BufferCB(0.0, data, length);
        },
        [this, gate] {
            std::lock_guard<std::mutex> lock(gate->mutex);
            if (!gate->open)
                return;
            m_lost = true;
            // Emitted with the gate's mutex held. A directly connected slot that called
            // closeCamera() would lock the same mutex again on the same thread, which is why the
            // connection has to be queued.
            emit cameraStopped();
        });
}

// Each slower rate of the size, then each smaller size offered (at its fastest rate and
// then its slower ones), until the stream fits beside the other camera on the bus.
bool CCameraDS::startWithinBandwidth()
{
    // Sizes are compared by area and must be strictly smaller: from 1280x720 (921600), 640x480
    // (307200) qualifies. Duplicates are dropped because a size can appear in several
    // capabilities.
    QVector<QSize> smaller;
    const QSize first = m_device->connectedSize();
    for (const video::Capability &c : m_device->capabilities()) {
        const QSize s(c.width, c.height);
        if (s.width() * s.height() < first.width() * first.height() && !smaller.contains(s))
            smaller << s;
    }
    // Largest first, so the picture loses no more than the bus requires.
    std::sort(smaller.begin(), smaller.end(),
              [](const QSize &a, const QSize &b) { return a.width() * a.height() > b.width() * b.height(); });
    // The rate is lowered before each start, as the current rate has just failed. An error other
    // than ENOSPC ends the stepping at once.
    auto fits = [this] {
        while (m_device->lowerRate()) {
            if (startDevice())
                return true;
            if (m_device->lastError() != ENOSPC)
                return false;
        }
        return false;
    };
    // startDevice() would fall back again: turn that off while stepping down here.
    const bool fallback = bandwidthFallback;
    // With the flag off, startDevice() reports its plain result instead of entering this function
    // again. It is put back below on every path, including the break.
    bandwidthFallback = false;
    bool started = fits();
    for (int i = 0; !started && i < smaller.size() && m_device->lastError() == ENOSPC; ++i) {
        if (!m_device->setFormat(smaller[i].width(), smaller[i].height()))
            break;
        // The new size is tried at the rate setFormat() left it with, and fits() lowers that only
        // when bandwidth was the reason it failed.
        started = startDevice() || (m_device->lastError() == ENOSPC && fits());
    }
    bandwidthFallback = fallback;
    return started;
}

QString CCameraDS::failureReason(int error)
{
    switch (error) {
    case EBUSY:
        return QStringLiteral("The camera is in use by another program.");
    case ENOSPC:
        return QStringLiteral("Not enough USB bandwidth for this camera: another camera on the "
                              "same USB bus takes it. Plug one of them into another port.");
    default:
        return QString();
    }
}

void CCameraDS::closeCamera()
{
    // The handover's gate is shut under its mutex, which also waits for bringBack() if it is just
    // writing the session's size. A later takeOver() finds m_handoverGate different from its own
    // gate and drops the device.
    if (m_handoverGate) {
        // A device being brought back is not to reach the camera either.
        std::lock_guard<std::mutex> lock(m_handoverGate->mutex);
        m_handoverGate->open = false;
    }
    m_handoverGate.reset();
    // The lock ends with this block, before stop() joins the worker. A worker waiting for the
    // mutex could not finish while it was held, and the join would never return.
    if (m_gate) {
        // Waits for a frame being converted, at most; no callback gets past it after this.
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        m_gate->open = false;
    }
    m_gate.reset();
    if (closeAside) {
        // The node goes along so that a later DeviceCloser::waitFor() on the same node can find
        // this close.
        DeviceCloser::closeAside(std::move(m_device), m_deviceInfo.node);
    } else {
        if (m_device)
            m_device->stop(); // joins the worker
        m_device.reset();
    }
    running = false;
    m_width = 0;
    m_height = 0;
}

bool CCameraDS::setResolution(int width, int height)
{
    if (currentIndex == NeverOpened)
        return false;
    // The same device again, by its node: a listing taken since may number it otherwise.
    const video::DeviceInfo device = m_deviceInfo;
    // The copy matters: openDevice() takes its argument by reference and assigns m_deviceInfo on
    // the way. currentIndex is passed through unchanged.
    return openDevice(device, currentIndex, width, height);
}

CCameraDS::Handover CCameraDS::beginHandover()
{
    Handover h;
    // The handover returned here has no gate, which bringBack() answers with ENODEV and takeOver()
    // with false.
    if (currentIndex == NeverOpened || m_wantedSize.isEmpty())
        return h;
    if (m_handoverGate) {
        std::lock_guard<std::mutex> lock(m_handoverGate->mutex);
        m_handoverGate->open = false; // one handover at a time: the newest
    }
    // Both sides share one gate object, and its identity is the handover's token: takeOver()
    // accepts only the handover whose gate is still in m_handoverGate.
    h.gate = m_handoverGate = std::make_shared<CaptureGate>();
    h.gone = m_deviceInfo;
    h.size = m_wantedSize;
    h.bandwidthFallback = bandwidthFallback;
    return h;
}

bool CCameraDS::bringBack(Handover &h)
{
    if (!h.gate) {
        h.error = ENODEV;
        return false;
    }
    h.listing = video::DeviceRegistry::instance().devices();
    h.error = ENOENT; // nothing like it listed
    // Candidates come best first, and one that fails to start does not end the search. When all
    // fail, the error of the last one tried stays; ENOENT remains only when there was no
    // candidate.
    for (int i : CameraMatch::candidates(h.listing, h.gone)) {
        if (startBroughtBack(h, h.listing[i])) {
            h.index = i;
            h.error = 0;
            return true;
        }
    }
    return false;
}

bool CCameraDS::startBroughtBack(Handover &h, const video::DeviceInfo &device)
{
    DeviceCloser::waitFor(device.node);
    h.device = video::DeviceRegistry::instance().open(device);
    if (!h.device) {
        h.error = errno ? errno : ENODEV;
        return false;
    }
    // The steps short-circuit, so nothing starts without a format and a connected size. If the
    // handover was called off, startInto() finds the gate shut and returns false.
    bool started = h.device->setFormat(h.size.width(), h.size.height()) && !h.device->connectedSize().isEmpty()
                   && startInto(*h.device, h.gate);
    // The size it had, at a slower rate when the bus is short of bandwidth.
    while (!started && h.bandwidthFallback && h.device->lastError() == ENOSPC && h.device->lowerRate())
        started = startInto(*h.device, h.gate);
    if (!started) {
        // EIO stands in when the device reports no error of its own, for instance because the gate
        // was already shut, so a failure never carries 0.
        h.error = h.device->lastError() ? h.device->lastError() : EIO;
        h.device.reset(); // never streamed: a plain close
    }
    return started;
}

bool CCameraDS::takeOver(Handover &h)
{
    // The last test catches a handover that a close or a newer beginHandover() has replaced; its
    // device is closed here instead of becoming this camera's.
    if (!h.device || !h.gate || h.gate != m_handoverGate) {
        dropHandover(h);
        return false;
    }
    m_handoverGate.reset(); // the close below is the dead device's, not the handover's
    closeCamera();
    // Device and gate move together, since the running worker's callbacks already hold this gate
    // and closeCamera() must later shut that very one.
    m_device = std::move(h.device);
    m_gate = std::move(h.gate);
    // Read from the listing before the next line moves it away. Taking over the whole listing
    // keeps currentIndex and devices() in step.
    m_deviceInfo = h.listing.at(h.index);
    m_devices = std::move(h.listing);
    currentIndex = h.index;
    const QSize connected = m_device->connectedSize();
    m_width = connected.width();
    m_height = connected.height();
    m_wantedSize = connected;
    m_lastError = 0;
    running = true;
    // Gone again already: its loss was reported through the gate, and stays.
    m_lost = m_device->lost();
    return true;
}

void CCameraDS::dropHandover(Handover &h)
{
    // The gate is shut before the device is stopped, so frames still under way no longer reach the
    // session. A handover already taken over has no gate or device left, and nothing happens to
    // the camera.
    if (h.gate) {
        std::lock_guard<std::mutex> lock(h.gate->mutex);
        h.gate->open = false;
    }
    // A newer handover has another gate and is left alone.
    if (m_handoverGate == h.gate)
        m_handoverGate.reset();
    h.gate.reset();
    if (!h.device)
        return;
    const QString node = h.listing.value(h.index).node;
    if (closeAside) {
        DeviceCloser::closeAside(std::move(h.device), node);
    } else {
        h.device->stop();
        h.device.reset();
    }
}

void CCameraDS::listResolutions(QVector<QSize> &table, int &count)
{
    const QVector<video::Capability> caps = m_device ? m_device->capabilities()
                                                     : QVector<video::Capability>();
    const int n = caps.size();
    count = n / 4;
    widestWidth = 0;
    widestHeight = 0;
    table.clear();
    // Every size is listed twice in a row; the even capabilities of the first half are
    // the sizes of the first format.
    for (int i = 0; i < n / 2; i += 2) {
        // With 16 capabilities, count is 4 and the loop takes indexes 0, 2, 4 and 6. Without a
        // device the table is empty and count is 0.
        table << QSize(caps[i].width, caps[i].height);
        // Strictly wider, so among entries of equal width the first one's height is kept.
        if (caps[i].width > widestWidth) {
            widestWidth = caps[i].width;
            widestHeight = caps[i].height;
        }
    }
}

void CCameraDS::resolutionAt(int capabilityIndex, int &width, int &height) const
{
    if (!m_device)
        return;
    const QVector<video::Capability> caps = m_device->capabilities();
    if (capabilityIndex < 0 || capabilityIndex >= caps.size())
        return;
    width = caps[capabilityIndex].width;
    height = caps[capabilityIndex].height;
}

bool CCameraDS::getProperty(video::Property p, long &min, long &max, long &def, long &value)
{
    if (m_variant != CaptureVariant::Viewer || !m_device)
        return false;
    video::PropertyRange range;
    if (!m_device->propertyRange(p, &range))
        return false;
    min = range.minimum;
    max = range.maximum;
    def = range.defaultValue;
    long current = 0;
    // The range alone decides the result: when the current value cannot be read, `value` keeps
    // what the caller put in and the call still returns true.
    if (m_device->propertyValue(p, &current))
        value = current;
    return true;
}

bool CCameraDS::setProperty(video::Property p, long value)
{
    if (m_variant != CaptureVariant::Viewer || !m_device)
        return false;
    return m_device->setProperty(p, value);
}

bool CCameraDS::setAutomatic(video::Property p)
{
    if (m_variant != CaptureVariant::Viewer || !m_device)
        return false;
    return m_device->setAutomatic(p);
}

// Each use defines a pair, such as getBrightness() and setBrightness(), and the name must also be
// an enumerator of video::Property. The Viewer and open-device checks stay in getProperty() and
// setProperty().
#define TOLVANE_PROPERTY(Name)                                                               \
    bool CCameraDS::get##Name(long &min, long &max, long &def, long &value)                  \
    {                                                                                        \
        return getProperty(video::Property::Name, min, max, def, value);                     \
    }                                                                                        \
    bool CCameraDS::set##Name(long value) { return setProperty(video::Property::Name, value); }
TOLVANE_PROPERTY(Brightness)
TOLVANE_PROPERTY(Contrast)
TOLVANE_PROPERTY(Saturation)
TOLVANE_PROPERTY(Sharpness)
TOLVANE_PROPERTY(Gamma)
TOLVANE_PROPERTY(Exposure)
TOLVANE_PROPERTY(Zoom)
TOLVANE_PROPERTY(Focus)
#undef TOLVANE_PROPERTY
