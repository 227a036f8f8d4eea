#pragma once

#include "shared/messages.h"

#include <QString>
#include <QStringList>

// The picture-set message: "pagelens:", then for each picture i the marker "pic<i>:", its
// path and one separator character, and finally the marker after the last picture. The
// text comes from outside the suite, so every rule here copes with any text: missing or
// repeated markers, empty fields, NUL characters, paths naming anything at all.
class PictureSetMessage
{
public:
    static constexpr int FieldCount = Messages::PictureSetLimit; // one a pane

    static bool isActivate(const QString &text);
    static bool isPictureSet(const QString &text);

    // The sixteen fields, each cut from the start of its marker to the start of the next
    // one, less the marker and the trailing separator. Always FieldCount entries.
    static QStringList fields(const QString &text);

    // False for a text with a NUL, which no path can hold (the C library below QFileInfo
    // would cut it short): such a field is never handed to the file system.
    static bool canBePath(const QString &field);

    // Only a regular file (after following links) is ever opened: no folders, devices
    // or FIFOs, whose reading could block or never end.
    static bool namesRegularFile(const QString &path);

    // How many fields name an existing regular file; only this count decides how many
    // panes are loaded, not which fields are good.
    static int countFiles(const QStringList &fields);

    // The split mode (1 … 7) whose panes hold n pictures; 0 when n is 0.
    static int splitModeFor(int n);
};
