/*
 * Starts the Qt application and shows one browser window on the folder PictureFolder::path()
 * gives.
 */
#include "pagelenswindow.h"
#include "snapshot/picturefolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PagelensWindow window(PictureFolder::path());
    window.show();
    return app.exec();
}
