#include "panefolder.h"

#include "picturesetmessage.h"

#include <QFileInfo>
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
    QPixmap pixmap;
    if (PictureSetMessage::namesRegularFile(path))
        pixmap.load(path);
    return pixmap;
}
