#pragma once

#include "inputsynthesizer.h"

#include <memory>

typedef struct _XDisplay Display;

// Synthesised input through the X server's XTest extension, on a connection of its own to
// the display the application runs on ($DISPLAY, as Qt's xcb platform reads it).
class XTestInput : public InputSynthesizer
{
public:
    // Null when the display cannot be opened or has no XTest.
    static std::unique_ptr<XTestInput> open();
    ~XTestInput() override;

    bool pressLeftButton() override;
    bool releaseLeftButton() override;
    bool pressKey(Key key) override;
    bool releaseKey(Key key) override;
    void flush() override;

private:
    explicit XTestInput(Display *display);
    bool button(bool down);
    bool key(Key key, bool down);

    Display *m_display;
};
