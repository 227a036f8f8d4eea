#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>

// The rules of a pane's folder: how it starts, where a chosen file's folder is, where a
// file stands in the listing the folder keeps, and which files may be opened at all.
class PaneFolder
{
public:
    // A folder at start (or at "./" when start is empty or names nothing), listing the
    // picture files, hidden ones too, no symbolic links, newest first.
    static QDir make(const QString &start);

    // The folder part of a chosen file: everything before its last "/", empty parts kept.
    // A file at the root lies in "/" (the empty path would mean the working folder).
    static QString folderOfFile(const QString &file);

    // Position of the file in the folder's kept listing, or −1 (also for a symbolic link
    // to a listed file: links are never listed).
    static int positionOf(const QDir &folder, const QString &file);

    // The picture in a regular file; a null pixmap for anything else (folders, devices,
    // FIFOs are never opened, so no read can block) and for files that are no picture.
    static QPixmap load(const QString &path);
};
