#include "platform/signals/signalquit.h"
#include "recwell.h"
#include "screenrecorder.h"
#include "snapshot/picturefolder.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char *argv[])
{
    // x11grab records X11 only: on a Wayland session stay on XWayland with the rest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        // No window could tell it either.
        std::fprintf(stderr, "Recwell: There is no X display to record (DISPLAY is not set).\n");
        return 1;
    }
    QApplication app(argc, argv);
    SignalQuit signalQuit; // SIGTERM and SIGINT end the loop; the file is finished below
    ScreenRecorder recorder;
    QObject::connect(&recorder, &ScreenRecorder::recording, [](const QString &path) {
        std::printf("Recwell: recording into %s\n", qPrintable(path));
        std::fflush(stdout);
    });
    QObject::connect(&recorder, &ScreenRecorder::failed, [](const QString &reason) {
        std::fprintf(stderr, "Recwell: %s\n", qPrintable(reason));
    });
    Recwell window(&recorder);
    window.show();
    recorder.start(PictureFolder::path(), QDateTime::currentDateTime());
    app.exec();
    recorder.finish();
    return recorder.state() == ScreenRecorder::Failed ? 1 : 0;
}
