#include "thumbnailmaker.h"

#include "jpeg/exiforientation.h"
#include "jpeg/jpegdcdecoder.h"
#include "jpeg/jpegheader.h"
#include "jpeg/jpegreader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// An EXIF block fits in one APP1 segment (64 KB) right after the start of the image;
// the frame header usually follows within a few KB.
const qint64 HeadBytes = 128 * 1024;
// JPEG files larger than this are left to Qt's reader, which reads as it decodes.
const qint64 MaxJpegBytes = 256 * 1024 * 1024;
// An embedded thumbnail may differ from the picture's shape by rounding; more than that
// means bars added to fit the camera's fixed thumbnail size.
const int ShapeTolerance = 2;

bool tooLarge(QSize size)
{
    return qint64(size.width()) * size.height() > ThumbnailMaker::MaxPixels;
}

// The size a picture of full size needs to fill box, never more than it has.
QSize neededFor(QSize full, QSize box)
{
    return full.scaled(box, Qt::KeepAspectRatio).boundedTo(full).expandedTo(QSize(1, 1));
}

bool sameShape(QSize thumbnail, QSize full)
{
    const qint64 height = (qint64(thumbnail.width()) * full.height() + full.width() / 2) / full.width();
    return qAbs(height - thumbnail.height()) <= ShapeTolerance;
}

} // namespace

ThumbnailMaker::ThumbnailMaker(QSize box, const ThumbnailCache *cache)
    : box(box), cache(cache && cache->isValid() ? cache : nullptr),
      decodeBox(this->cache ? QSize(cache->thumbnailSide(), cache->thumbnailSide()) : box)
{
}

QImage ThumbnailMaker::fitted(const QImage &image, QSize into) const
{
    if (image.width() <= into.width() && image.height() <= into.height())
        return image;
    return image.scaled(into, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage ThumbnailMaker::make(const QString &path, ThumbnailCache::Entry *later) const
{
    if (later)
        *later = ThumbnailCache::Entry();
    // The time is taken before the picture is read: a picture changed meanwhile leaves a
    // thumbnail already stale, never a fresh-looking one of older content.
    const QFileInfo info(path);
    const qint64 mtime = info.lastModified().toSecsSinceEpoch();
    const bool cacheable = cache && !cache->holds(path);
    if (cacheable) {
        const QImage cached = cache->find(path, mtime);
        if (!cached.isNull())
            return fitted(cached, box);
    }
    QImage image;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray head = file.read(HeadBytes);
    if (head.startsWith("\xFF\xD8") && file.size() <= MaxJpegBytes) {
        const JpegHeader header = JpegHeader::read(head);
        image = embedded(header);
        if (!image.isNull())
            return image; // already small: not worth a place in the cache
        // Headers beyond the head (a large ICC profile, say) may hold the orientation:
        // such files are left to Qt's reader, which finds it wherever it is.
        if (header.size.isValid())
            image = decodedJpeg(head + file.readAll(), header.exif.orientation);
    }
    file.close();
    if (image.isNull())
        image = decodedByQt(path);
    if (image.isNull())
        return QImage();
    // Pictures no larger than the cache's thumbnails decode as fast as a thumbnail.
    if (cacheable && (image.width() >= decodeBox.width() || image.height() >= decodeBox.height())) {
        const ThumbnailCache::Entry entry{path, mtime, image};
        if (later)
            *later = entry;
        else
            cache->store(entry);
    }
    return fitted(image, box);
}

QImage ThumbnailMaker::embedded(const JpegHeader &header) const
{
    const QByteArray &bytes = header.exif.thumbnail;
    if (bytes.isEmpty() || !header.size.isValid() || header.size.isEmpty())
        return QImage();
    const int orientation = header.exif.orientation;
    // Compared as stored, before the turn that makes both upright.
    const QSize storedBox = ExifOrientation::swapsSides(orientation) ? box.transposed() : box;
    const QSize size = JpegReader::size(bytes);
    const QSize needed = neededFor(header.size, storedBox);
    if (!size.isValid() || size.width() < needed.width() || size.height() < needed.height()
        || size.width() > header.size.width() || size.height() > header.size.height()
        || !sameShape(size, header.size))
        return QImage();
    const QImage stored = JpegReader::read(bytes, 1);
    if (stored.isNull())
        return QImage();
    return fitted(ExifOrientation::upright(stored, orientation), box);
}

// Null when TurboJPEG cannot take the picture (Qt's reader then tries) or when it is
// too large (Qt's reader then refuses it too).
QImage ThumbnailMaker::decodedJpeg(const QByteArray &data, int orientation) const
{
    const QSize size = JpegReader::size(data);
    if (!size.isValid() || tooLarge(size))
        return QImage();
    const QSize upright = ExifOrientation::swapsSides(orientation) ? size.transposed() : size;
    const qreal scale = qreal(neededFor(upright, decodeBox).width()) / upright.width();
    const int denominator = JpegReader::denominatorFor(scale);
    // At 1/8 a block's DC coefficient is all that is needed; pictures the DC decoder
    // leaves alone (progressive, damaged, …) go to TurboJPEG as before.
    QImage stored = denominator == 8 ? JpegDcDecoder::decode(data) : QImage();
    if (stored.isNull())
        stored = JpegReader::read(data, denominator);
    if (stored.isNull())
        return QImage();
    return fitted(ExifOrientation::upright(stored, orientation), decodeBox);
}

QImage ThumbnailMaker::decodedByQt(const QString &path) const
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size(); // from the header only
    if (!size.isValid() || tooLarge(size))
        return QImage();
    if (size.width() > decodeBox.width() || size.height() > decodeBox.height())
        reader.setScaledSize(size.scaled(decodeBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    // Orientation applied after scaling may have turned it beyond the box.
    return image.isNull() ? QImage() : fitted(image, decodeBox);
}
