/*
 * Synthesises a click and Ctrl+V through the given input, and tells from the environment whether
 * that can work.
 */
#include "pastefallback.h"

#include "platform/input/inputsynthesizer.h"

#include <QThread>

const char PasteFallback::UnavailableText[] =
    "The picture is on the clipboard: paste it with Ctrl+V. On this Wayland desktop it "
    "cannot be pasted into the other program for you.";

bool PasteFallback::reachesDropTargets()
{
    // Either variable alone is enough to rule the paste out.
    return qgetenv("XDG_SESSION_TYPE") != "wayland" && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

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
    // Short-circuits: V is not even attempted when Ctrl failed.
    const bool v = control && input.pressKey(Key::V);
    if (control)
        input.releaseKey(Key::Control);
    if (v)
        input.releaseKey(Key::V);
    // Sends the button release together with the key events, all queued since the first flush.
    input.flush();
}
