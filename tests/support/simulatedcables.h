#pragma once

// The simulated cameras with their cables worked from outside, as the control file of
// TOLVANE_SIMULATED_UNPLUGGED works them: a test names its cameras, then pulls and plugs
// cables by rewriting that file. Programs started by the test get the same variables.

#include "cablefile.h"
#include "platform/video/simulatedcamerastate.h"

#include <QTemporaryDir>

class SimulatedCables
{
public:
    // Names the cameras (TOLVANE_SIMULATED_DEVICES) with every cable plugged in.
    explicit SimulatedCables(const QByteArray &devices)
    {
        qputenv("TOLVANE_SIMULATED_DEVICES", devices);
        qputenv("TOLVANE_SIMULATED_UNPLUGGED", QFile::encodeName(controlFile()));
        for (const char *model : {"doccam", "webcam"})
            video::SimulatedCameraState::of(QString::fromLatin1(model)).reset();
        pull({});
    }
    ~SimulatedCables()
    {
        qunsetenv("TOLVANE_SIMULATED_UNPLUGGED");
        qunsetenv("TOLVANE_SIMULATED_DEVICES");
        for (const char *model : {"doccam", "webcam"})
            video::SimulatedCameraState::of(QString::fromLatin1(model)).reset();
    }

    QString controlFile() const { return m_dir.filePath(QStringLiteral("unplugged")); }

    // Pulls the cables of `cameras` and plugs every other one back in.
    void pull(const QStringList &cameras) const { CableFile::write(controlFile(), cameras); }

private:
    QTemporaryDir m_dir;
};
