#include "thumbnailloader.h"

#include <QImageReader>
#include <QMetaObject>
#include <QMutexLocker>

ThumbnailLoader::ThumbnailLoader(QSize box, int threads, QObject *parent)
    : QObject(parent), box(box)
{
    pool.setMaxThreadCount(threads);
}

ThumbnailLoader::~ThumbnailLoader()
{
    clear();
    pool.waitForDone();
}

void ThumbnailLoader::request(const QString &path)
{
    QMutexLocker lock(&mutex);
    pending.append(path);
    if (workers >= pool.maxThreadCount())
        return;
    ++workers;
    pool.start([this] { work(); });
}

void ThumbnailLoader::clear()
{
    QMutexLocker lock(&mutex);
    pending.clear();
}

int ThumbnailLoader::pendingCount() const
{
    QMutexLocker lock(&mutex);
    return pending.size();
}

bool ThumbnailLoader::takeNext(QString *path)
{
    QMutexLocker lock(&mutex);
    if (pending.isEmpty()) {
        --workers;
        return false;
    }
    *path = pending.takeLast();
    return true;
}

// On a pool thread: serves requests until none is left.
void ThumbnailLoader::work()
{
    QString path;
    while (takeNext(&path)) {
        const QImage thumbnail = make(path, box);
        QMetaObject::invokeMethod(this, [this, path, thumbnail] { emit ready(path, thumbnail); },
                                  Qt::QueuedConnection);
    }
}

QImage ThumbnailLoader::make(const QString &path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size(); // from the header only
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPixels)
        return QImage();
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    // Orientation applied after scaling may have turned it beyond the box.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
