#pragma once

#include <QString>

// Shows a file in the desktop's default program for its type (the picture viewer for a
// PNG). The path travels as one argument, never as a command line, so no character in
// it can change what runs.
class DesktopOpener
{
public:
    // False when the desktop found no program to hand the file to.
    static bool open(const QString &path);
};
