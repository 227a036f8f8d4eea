#pragma once

class InputSynthesizer;

// Makes the window under the pointer paste the clipboard, for a drop target that refused
// the drag: a left click where the pointer is (it activates the window and puts its caret
// there), held 100 ms, then Ctrl+V.
class PasteFallback
{
public:
    static const int ClickHoldMs = 100;

    // Ctrl down, V down, Ctrl up, V up. Whatever was pressed is released on every path: a
    // key whose press failed is not released, and V goes down only while Ctrl is, so no
    // bare "v" is ever typed. Without the click (no input to synthesise) no key is sent,
    // since the keys would reach whichever window happened to have the focus.
    static void run(InputSynthesizer &input);

    // On a Wayland session this program runs on XWayland, where synthesised input reaches
    // X11 windows only: the Ctrl+V would go to no Wayland window. Then the fallback is
    // not run and the user is told instead.
    static bool reachesDropTargets();
    static const char UnavailableText[];
};
