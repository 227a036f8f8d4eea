/*
 * Runs the comparison window, which is destroyed before the application object.
 */
#include "twinora.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int result;
    {
        twinora window;
        window.showMaximized();
        result = app.exec();
    }
    return result;
}
