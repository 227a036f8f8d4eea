#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "snapshot/thumbnailcache.h"

class JpegHeader;

// One picture's thumbnail, upright and at most box in size, by the cheapest way that
// gives enough pixels: the desktop's thumbnail cache when it holds a fresh one; else the
// thumbnail a camera embedded in a JPEG's EXIF block, when it is at least as large as the
// box needs and of the picture's shape; else the picture decoded at reduced size (a
// baseline JPEG reduced to 1/8 from its DC coefficients alone, other JPEGs and sizes by
// TurboJPEG, scaled in the DCT), which then goes into the cache. Safe on any thread.
class ThumbnailMaker
{
public:
    // Pictures with more pixels than this are not decoded at all: a placeholder instead
    // of gigabytes of memory for one thumbnail.
    static constexpr qint64 MaxPixels = 250'000'000;

    // Without a cache (null, or one for no size), pictures are only decoded or taken
    // from their EXIF block.
    explicit ThumbnailMaker(QSize box, const ThumbnailCache *cache = nullptr);

    // A null image when the picture cannot be read or is too large. A thumbnail made for
    // the cache is written at once, or with later given handed back there (its
    // thumbnail null when there is none), so that the caller writes it when it likes.
    QImage make(const QString &path, ThumbnailCache::Entry *later = nullptr) const;

private:
    QImage embedded(const JpegHeader &header) const;
    QImage decodedJpeg(const QByteArray &data, int orientation) const;
    QImage decodedByQt(const QString &path) const;
    QImage fitted(const QImage &image, QSize into) const;

    const QSize box;
    const ThumbnailCache *cache;
    const QSize decodeBox; // the cache's size when there is one, else box
};
