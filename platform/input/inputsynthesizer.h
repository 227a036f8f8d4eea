#pragma once

#include <QPoint>

#include <memory>

// Reads the pointer and synthesises mouse and keyboard input as if the user had made it,
// for whatever window lies under the pointer or has the keyboard focus.
//
// Contract: every operation returns false when it sent nothing (no display, no input
// extension, no key for the symbol). Input is queued until flush(); a caller that waits
// between two events flushes first, or the wait happens before the events are sent.
class InputSynthesizer
{
public:
    enum class Key {
        Control,
        V,
    };

    // XTest on the xcb platform; elsewhere (offscreen, Wayland proper, a server without
    // the extension) an implementation that sends nothing.
    static std::unique_ptr<InputSynthesizer> create();

    virtual ~InputSynthesizer();

    // The pointer's position on the desktop.
    virtual QPoint cursorPos() const;
    // The left button, where the pointer is; the pointer does not move.
    virtual bool pressLeftButton() = 0;
    virtual bool releaseLeftButton() = 0;
    virtual bool pressKey(Key key) = 0;
    virtual bool releaseKey(Key key) = 0;
    // Hands everything synthesised so far to the window system.
    virtual void flush() = 0;
};

// The platforms without synthesised input.
class NullInputSynthesizer : public InputSynthesizer
{
public:
    bool pressLeftButton() override { return false; }
    bool releaseLeftButton() override { return false; }
    bool pressKey(Key) override { return false; }
    bool releaseKey(Key) override { return false; }
    void flush() override {}
};
