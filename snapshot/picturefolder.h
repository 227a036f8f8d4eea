#pragma once

#include <QString>

// The suite's picture folder: where the viewer saves snapshots, the recorder its
// recordings, and where the picture browser opens.
class PictureFolder
{
public:
    // The viewer's "imagedir" setting while it names a folder, else "picture" in the
    // current (run) folder. The fallback may not exist yet.
    static QString path();
};
