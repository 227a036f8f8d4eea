#include "thumbnailloader.h"

#include <QMetaObject>
#include <QMutexLocker>

ThumbnailLoader::ThumbnailLoader(QSize box, int threads, QObject *parent, const QString &cacheRoot)
    : QObject(parent), cache(box, cacheRoot), maker(box, &cache)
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
        const QImage thumbnail = maker.make(path);
        QMetaObject::invokeMethod(this, [this, path, thumbnail] { emit ready(path, thumbnail); },
                                  Qt::QueuedConnection);
    }
}

QImage ThumbnailLoader::make(const QString &path, QSize box)
{
    return ThumbnailMaker(box).make(path);
}
