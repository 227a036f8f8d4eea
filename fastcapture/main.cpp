#include "tessle.h"

#include "capture/framememory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    FrameMemory::mapLargeBlocks();
    // Synthesised input reaches X11 windows only: on a Wayland session run on XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    int result;
    {
        tessle window;
        window.show();
        result = app.exec();
    }
    return result;
}
