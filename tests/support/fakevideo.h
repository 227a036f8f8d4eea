#pragma once

// A fake camera behind the video seam: the test decides what the device offers and
// delivers frames itself, on its own thread, as the capture worker would.

#include "platform/video/deviceregistry.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QVector>

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace video {
// For the sets of properties below.
inline uint qHash(Property p, uint seed = 0) { return ::qHash(int(p), seed); }
} // namespace video

namespace FakeVideo {

struct FakeCamera
{
    QString name = QStringLiteral("Fake Camera");
    QString path = QStringLiteral("usb#vid_1234&pid_5678#fake#/dev/video0");
    QString usbDevice;
    QString node; // empty: its position in the backend's list
    QVector<video::Capability> caps;
    bool opens = true;
    bool acceptsFormat = true;
    bool starts = true;
    int startError = EIO;                           // errno of a start that fails
    QSize connected;                                // empty: the size asked for
    QMap<video::Property, video::PropertyRange> props; // properties the device has
    QSet<video::Property> automaticModes;              // of those, with an automatic mode
    bool decodesInPlace = false;                       // takes a frame sink
};

// Each size twice in a row, for each format in turn, as the seam lists them.
inline QVector<video::Capability> capsOf(const QVector<QSize> &sizes,
                                          const QVector<quint32> &formats = {V4L2_PIX_FMT_MJPEG})
{
    QVector<video::Capability> out;
    for (quint32 f : formats)
        for (const QSize &s : sizes)
            out << video::Capability{f, s.width(), s.height()} << video::Capability{f, s.width(), s.height()};
    return out;
}

class Device : public video::VideoDevice
{
public:
    // A real device reports a current value for every control it has: its default at first.
    explicit Device(const FakeCamera &setup) : setup(setup)
    {
        for (auto p = setup.props.cbegin(); p != setup.props.cend(); ++p)
            values[p.key()] = p->defaultValue;
    }
    QVector<video::Capability> capabilities() const override { return setup.caps; }
    bool setFormat(int w, int h) override
    {
        asked = QSize(w, h);
        size = setup.connected.isEmpty() ? asked : setup.connected;
        return setup.acceptsFormat;
    }
    QSize connectedSize() const override { return size; }
    bool start(video::FrameCallback f, video::LostCallback l) override
    {
        if (!setup.starts)
            return false;
        onFrame = std::move(f);
        onLost = std::move(l);
        streaming = true;
        return true;
    }
    void stop() override { streaming = false; }
    bool lost() const override { return wasLost; }
    int lastError() const override { return setup.starts ? 0 : setup.startError; }
    bool propertyRange(video::Property p, video::PropertyRange *r) override
    {
        if (!setup.props.contains(p))
            return false;
        *r = setup.props[p];
        return true;
    }
    bool propertyValue(video::Property p, long *v) override
    {
        if (!values.contains(p))
            return false;
        *v = values[p];
        return true;
    }
    bool setProperty(video::Property p, long v) override
    {
        if (!setup.props.contains(p))
            return false;
        values[p] = v;
        writes << qMakePair(p, v);
        automaticOn.remove(p); // a manual value ends the automatic mode
        return true;
    }
    bool setAutomatic(video::Property p) override
    {
        if (!setup.automaticModes.contains(p))
            return false;
        automaticOn.insert(p);
        return true;
    }

    bool setFrameSink(std::shared_ptr<video::FrameSink> s) override
    {
        if (!setup.decodesInPlace)
            return false;
        sink = std::move(s);
        return true;
    }

    // What the capture worker would do.
    void deliver(const QByteArray &frame) { onFrame(reinterpret_cast<const uchar *>(frame.constData()), frame.size()); }
    // The same for a device that decodes in place: an upright picture into the sink.
    void deliverInPlace(const QImage &upright)
    {
        const QImage img = upright.convertToFormat(QImage::Format_RGB32);
        const video::FrameTarget t = sink->beginFrame(img.width(), img.height());
        if (!t.bits)
            return;
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(t.bits + y * t.bytesPerLine, img.constScanLine(y), size_t(img.width()) * 4);
        sink->endFrame(true);
    }
    void loseDevice()
    {
        wasLost = true;
        streaming = false;
        if (onLost)
            onLost();
    }

    FakeCamera setup;
    QSize asked, size;
    bool streaming = false;
    bool wasLost = false;
    QMap<video::Property, long> values;
    QVector<QPair<video::Property, long>> writes; // every accepted write, in order
    // Automatic modes switched on; none at first, as an earlier session may leave them.
    QSet<video::Property> automaticOn;
    video::FrameCallback onFrame;
    video::LostCallback onLost;
    std::shared_ptr<video::FrameSink> sink;
};

// Installs itself as the only device source for its lifetime.
class Backend : public video::VideoBackend
{
public:
    explicit Backend(const QVector<FakeCamera> &cameras = {}) : cameras(cameras)
    {
        video::DeviceRegistry::instance().setBackends({this});
    }
    ~Backend() override { video::DeviceRegistry::instance().setBackends({}); }

    QVector<video::DeviceInfo> devices() override
    {
        ++listings;
        QVector<video::DeviceInfo> out;
        for (int i = 0; i < cameras.size(); ++i)
            out << video::DeviceInfo{cameras[i].name, cameras[i].path, cameras[i].usbDevice, nodeOf(i)};
        return out;
    }
    // By node, as a real source opens: the camera now at that place may be another.
    std::unique_ptr<video::VideoDevice> open(const video::DeviceInfo &device) override
    {
        ++opens;
        for (int i = 0; i < cameras.size(); ++i) {
            if (nodeOf(i) != device.node)
                continue;
            if (!cameras[i].opens)
                break;
            auto d = std::make_unique<Device>(cameras[i]);
            last = d.get();
            return d;
        }
        errno = ENODEV;
        return nullptr;
    }
    QString nodeOf(int i) const { return cameras[i].node.isEmpty() ? QString::number(i) : cameras[i].node; }

    QVector<FakeCamera> cameras;
    Device *last = nullptr; // the device opened last; valid while its camera keeps it
    int opens = 0;
    int listings = 0; // calls of devices()
};

// A bottom-up BGR24 frame with 4-byte rows, from an upright picture.
inline QByteArray bgrFrame(const QImage &upright)
{
    const QImage rgb = upright.convertToFormat(QImage::Format_RGB888);
    const int stride = video::bgrStride(rgb.width());
    QByteArray out(stride * rgb.height(), '\0');
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *src = rgb.constScanLine(y);
        uchar *dst = reinterpret_cast<uchar *>(out.data()) + (rgb.height() - 1 - y) * stride;
        for (int x = 0; x < rgb.width(); ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return out;
}

inline QByteArray solidFrame(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(c);
    return bgrFrame(img);
}

} // namespace FakeVideo
