/*
 * Sends button and key events over an X connection that open() makes and the destructor closes.
 * The press and release methods go through button() and key(), which queue requests on it. The
 * connection is not Qt's, so Qt's own flushing does not send them; flush() does.
 */
#include "xtestinput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
const unsigned int LeftButton = 1;

KeySym symbolOf(InputSynthesizer::Key key)
{
    switch (key) {
    case InputSynthesizer::Key::Control:
        return XK_Control_L;
    case InputSynthesizer::Key::V:
        return XK_v;
    }
    return NoSymbol;
}
} // namespace

std::unique_ptr<XTestInput> XTestInput::open()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        // No object owns the connection yet, so it has to be closed by hand here.
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<XTestInput>(new XTestInput(display));
}

XTestInput::XTestInput(Display *display)
    : m_display(display)
{
}

XTestInput::~XTestInput()
{
    XCloseDisplay(m_display); // flushes what is still queued
}

bool XTestInput::pressLeftButton() { return button(true); }
bool XTestInput::releaseLeftButton() { return button(false); }
bool XTestInput::pressKey(Key k) { return key(k, true); }
bool XTestInput::releaseKey(Key k) { return key(k, false); }

void XTestInput::flush()
{
    XFlush(m_display);
}

bool XTestInput::button(bool down)
{
    // CurrentTime: the server stamps the event; the pointer stays where it is.
    return XTestFakeButtonEvent(m_display, LeftButton, down ? True : False, CurrentTime);
}

bool XTestInput::key(Key k, bool down)
{
    // The event carries a keycode, which depends on the server's keyboard mapping, so it is looked
    // up for each event; 0 means no key gives the symbol.
    const KeyCode code = XKeysymToKeycode(m_display, symbolOf(k));
    if (code == 0)
        return false;
    return XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
}
