#include "platform/signals/signalquit.h"
#include "tolvane.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SignalQuit signalQuit;
    Tolvane window;
    window.show();
    window.setAttribute(Qt::WA_QuitOnClose);
    return app.exec(); // the window is destroyed on return and ends its children
}
