#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails): PNG pictures named
// after the MD5 of the picture's URI, in normal/ (at most 128 × 128) or large/ (at most
// 256 × 256), each naming the file it shows (Thumb::URI) and that file's modification
// time (Thumb::MTime), and here also its size in bytes (Thumb::Size, optional). One
// whose time or given size is not the file's is stale and never used. Other
// programs read and write the same folders, so what is found there is outside input.
// Safe on any thread.
class ThumbnailCache
{
public:
    // The cache for thumbnails shown at most box in size: the smaller of normal and large
    // that holds the box; none at all (isValid() false) for a larger box.
    explicit ThumbnailCache(QSize box, const QString &root = defaultRoot());
    // $XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails.
    static QString defaultRoot();

    bool isValid() const { return side > 0; }
    // The longest side of the cache's thumbnails (128 or 256).
    int thumbnailSide() const { return side; }
    // The fresh thumbnail of the file at path, last modified at mtime (seconds since the
    // epoch), or a null image.
    QImage find(const QString &path, qint64 mtime) const;
    // A thumbnail to store: of the file at path, as it was at mtime.
    struct Entry
    {
        QString path;
        qint64 mtime = 0;
        QImage thumbnail;
    };
    // Stores the thumbnail (reduced to the cache's size when larger): written whole under
    // a temporary name and renamed, readable by the owner only. False when it could not
    // be written.
    bool store(const Entry &entry) const;
    // Whether path lies in the cache's own folder (its pictures get no thumbnails there).
    bool holds(const QString &path) const;

    // The file that holds the thumbnail of the file at path.
    QString fileFor(const QString &path) const;
    // The file's URI as the cache names it: file:// and the absolute path, escaped.
    static QByteArray uri(const QString &path);

private:
    bool makeFolders() const;

    QString root;
    QString folder; // root/normal or root/large
    int side = 0;
};
