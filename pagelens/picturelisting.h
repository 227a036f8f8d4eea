#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// One picture of a folder as the browser lists it.
struct PictureEntry
{
    QString path;
    QString name;
    QDateTime modified;
    qint64 size = 0;
};

// The pictures of a folder (PNG, JPEG and BMP by their names' endings, any case), newest
// first, by name (any case) among equally old ones. Only regular files: a FIFO or a device
// under a picture's name would block or never end when read.
class PictureListing
{
public:
    static QVector<PictureEntry> list(const QString &folder);
    static bool isPictureName(const QString &name);
};
