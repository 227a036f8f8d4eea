#pragma once

// The viewer's tests: a document camera as the fake video source lists it, found through
// a stubbed HID-route probe, and a main window whose warnings go nowhere.

#include "capture/ccamerads.h"
#include "fakevideo.h"
#include "viewer/wtolvane.h"

#include <memory>

namespace ViewerFixture {

inline FakeVideo::FakeCamera documentCamera(const QString &name, const QVector<QSize> &sizes,
                                            const QVector<quint32> &formats = {V4L2_PIX_FMT_MJPEG})
{
    FakeVideo::FakeCamera doc;
    doc.name = name;
    doc.path = QStringLiteral("usb#vid_eb1a&pid_2581#1-1#/dev/video0");
    doc.caps = FakeVideo::capsOf(sizes, formats);
    return doc;
}

// The probe answers for as long as this lives.
struct HidRouteAnswers
{
    HidRouteAnswers() { CCameraDS::setHidRouteProbe([] { return true; }); }
    ~HidRouteAnswers() { CCameraDS::setHidRouteProbe(nullptr); }
};

inline std::unique_ptr<WTolvane> quietViewer()
{
    return std::make_unique<WTolvane>([](QWidget *, const QString &, const QString &) {});
}

} // namespace ViewerFixture
