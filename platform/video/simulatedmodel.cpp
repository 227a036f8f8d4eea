/*
 * Holds the fixed table of camera models, looked up by exact id, and the rule that gives a frame
 * rate for a size.
 */
#include "simulatedmodel.h"

namespace video {

namespace {
const QVector<QSize> DocCamSizes = {{2592, 1944}, {2048, 1536}, {1600, 1200},
                                    {1280, 960},  {1024, 768},  {640, 480}};
const QVector<QSize> WebcamSizes = {{1920, 1080}, {1280, 720}, {640, 480}};

const SimulatedModel Models[] = {
    {QStringLiteral("doccam"), QStringLiteral("Simulated Document Camera"),
     QStringLiteral("eb1a"), QStringLiteral("2581"), DocCamSizes},
    {QStringLiteral("doccam-xu"), QStringLiteral("Simulated Document Camera XU"),
     QStringLiteral("eb1a"), QStringLiteral("2581"), DocCamSizes},
    {QStringLiteral("webcam"), QStringLiteral("Simulated Webcam"), QStringLiteral("5a5a"),
     QStringLiteral("0001"), WebcamSizes},
};
} // namespace

// On an unknown id *out keeps what it held.
bool SimulatedModel::find(const QString &id, SimulatedModel *out)
{
    for (const SimulatedModel &m : Models) {
        if (m.id == id) {
            *out = m;
            return true;
        }
    }
    return false;
}

int SimulatedModel::framesPerSecond(const QSize &size)
{
    // By pixel count: 1600 x 1200 is 1,920,000 and runs at 30, while 1920 x 1080 is 2,073,600 and
    // runs at 15.
    return size.width() * size.height() > 2000000 ? 15 : 30;
}

} // namespace video
