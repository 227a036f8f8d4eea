#include "pastefallback.h"

#include "platform/input/inputsynthesizer.h"

#include <QThread>

void PasteFallback::run(InputSynthesizer &input)
{
    using Key = InputSynthesizer::Key;
    if (!input.pressLeftButton())
        return;
    // Queued events go out only on a flush: without it the pause would come first.
    input.flush();
    QThread::msleep(ClickHoldMs);
    input.releaseLeftButton();

    const bool control = input.pressKey(Key::Control);
    const bool v = control && input.pressKey(Key::V);
    if (control)
        input.releaseKey(Key::Control);
    if (v)
        input.releaseKey(Key::V);
    input.flush();
}
