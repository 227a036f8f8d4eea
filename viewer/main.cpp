#include "capture/framememory.h"
#include "device/hidroute.h"
#include "wtolvane.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    FrameMemory::mapLargeBlocks();
    QApplication app(argc, argv);
    // Qt's own dialog texts; a missing file is ignored.
    QTranslator translator;
    if (translator.load(QStringLiteral("qt_zh_CN.qm"), QStringLiteral("./")))
        app.installTranslator(&translator);
    QFont font = app.font();
    font.setPointSize(9);
    app.setFont(font);

    // The document camera's side channel lists it and drives its motors.
    HidRoute::install();
    int result;
    {
        WTolvane window;
        window.showMaximized();
        result = app.exec();
    }
    return result;
}
