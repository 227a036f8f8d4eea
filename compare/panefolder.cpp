#include "panefolder.h"

#include "picturesetmessage.h"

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
    parts.removeLast();
    const QString folder = parts.join(QLatin1Char('/'));
    return folder.isEmpty() && file.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : folder;
}

int PaneFolder::positionOf(const QDir &folder, const QString &file)
{
    // By absolute path: QFileInfo's own comparison resolves symbolic links, which would
    // place a link (never listed) at its target's position.
    const QString wanted = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    const QFileInfoList listing = folder.entryInfoList();
    for (int i = 0; i < listing.size(); ++i)
        if (QDir::cleanPath(listing.at(i).absoluteFilePath()) == wanted)
            return i;
    return -1;
}

QPixmap PaneFolder::load(const QString &path)
{
    if (!PictureSetMessage::namesRegularFile(path))
        return QPixmap();
    QImageReader reader(path);
    // A small file may announce an enormous picture; refuse before allocating for it.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        return QPixmap();
    return QPixmap::fromImage(reader.read());
}
