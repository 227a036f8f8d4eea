#pragma once

#include <QDir>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// The rules of a pane's folder: how it starts, where a chosen file's folder is, where a
// file stands in the listing the folder keeps, and which files may be opened at all.
class PaneFolder
{
public:
    // Largest picture opened: 250 megapixels, 1 GB as a 32-bit image.
    static constexpr qint64 MaxPixels = 250000000;

    // A folder at start (or at "./" when start is empty or names nothing), listing the
    // picture files, hidden ones too, no symbolic links, newest first.
    static QDir make(const QString &start);

    // The folder part of a chosen file: everything before its last "/", empty parts kept.
    // A file at the root lies in "/" (the empty path would mean the working folder).
    static QString folderOfFile(const QString &file);

    // Position of the file in the folder's kept listing, or −1 (also for a symbolic link
    // to a listed file: links are never listed).
    static int positionOf(const QDir &folder, const QString &file);

    // The picture in a regular file; a null image for anything else (folders, devices,
    // FIFOs are never opened, so no read can block), for files that are no picture and
    // for pictures larger than MaxPixels. Safe on any thread. A JPEG wanted at a scale
    // below 1/2 comes reduced (JpegReader::denominatorFor); *fullSize gets the picture's
    // own size either way.
    static QImage load(const QString &path, qreal scale = 1.0, QSize *fullSize = nullptr);
    // The same, with the scale chosen from the picture's own size (read from its header).
    static QImage load(const QString &path, const std::function<qreal(const QSize &)> &scaleFor,
                       QSize *fullSize);
};
