/*
 * Sets up a pane's folder, finds files in it and decodes pictures under a size limit. load()
 * checks the file type, then the announced size, and only then decodes, trying the reducing JPEG
 * reader before Qt's own.
 */
#include "panefolder.h"

#include "folderlistings.h"
#include "jpeg/jpegreader.h"
#include "picturesetmessage.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

QDir PaneFolder::make(const QString &start)
{
    const bool usable = !start.isEmpty() && QDir().exists(start);
    QDir folder(usable ? start : QStringLiteral("./"));
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    folder.setSorting(QDir::Time);
    folder.setNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                           QStringLiteral("*.png"), QStringLiteral("*.bmp"),
                           QStringLiteral("*.tif")});
    return folder;
}

QString PaneFolder::folderOfFile(const QString &file)
{
    QStringList parts = file.split(QLatin1Char('/'));
    // "/a/b.jpg" gives "/a" and "/b.jpg" gives "/", while a bare "b.jpg" gives an empty string.
    parts.removeLast();
    const QString folder = parts.join(QLatin1Char('/'));
    return folder.isEmpty() && file.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : folder;
}

int PaneFolder::positionOf(const QDir &folder, const QString &file)
{
    return FolderListings::positionIn(folder.entryInfoList(), file);
}

QImage PaneFolder::load(const QString &path, qreal scale, QSize *fullSize)
{
    return load(path, [scale](const QSize &) { return scale; }, fullSize);
}

QImage PaneFolder::load(const QString &path, const std::function<qreal(const QSize &)> &scaleFor,
                        QSize *fullSize)
{
    // Cleared first, so every refusal below leaves an invalid size.
    if (fullSize)
        *fullSize = QSize();
    if (!PictureSetMessage::namesRegularFile(path))
        return QImage();
    QImageReader reader(path);
    // A small file may announce an enormous picture; refuse before allocating for it.
    const QSize size = reader.size();
    // The product is taken in 64 bits, as 65536 by 65536 would overflow an int. A format that
    // announces no size passes this test.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        return QImage();
    QImage image;
    if (reader.format() == "jpeg") {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            image = JpegReader::read(file.readAll(), JpegReader::denominatorFor(scaleFor(size)));
    }
    // The JPEG path read the file through its own QFile, so this reader has not decoded anything
    // yet.
    if (image.isNull()) // not a JPEG, or one TurboJPEG does not take: Qt's own reader
        image = reader.read();
    // The header's size comes first because a reduced JPEG is smaller than the picture in the
    // file.
    if (fullSize && !image.isNull())
        *fullSize = size.isValid() ? size : image.size();
    return image;
}
