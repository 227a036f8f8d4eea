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

bool ThumbnailLoader::takeNext(QString *path, ThumbnailCache::Entry *write)
{
    QMutexLocker lock(&mutex);
    if (!path->isEmpty())
        --making; // the request just served
    path->clear();
    if (!pending.isEmpty()) {
        *path = pending.takeLast();
        ++making;
        return true;
    }
    // Writes wait until no thumbnail is being made either: on two cores a write beside
    // the last decode of a screen would slow it.
    if (!unwritten.isEmpty() && making == 0) {
        *write = unwritten.takeLast();
        return true;
    }
    --workers;
    return false;
}

// On a pool thread: serves requests, and writes into the cache while none waits, until
// neither is left.
void ThumbnailLoader::work()
{
    QString path;
    ThumbnailCache::Entry entry;
    while (takeNext(&path, &entry)) {
        if (path.isEmpty()) {
            cache.store(entry);
            continue;
        }
        const QImage thumbnail = maker.make(path, &entry);
        QMetaObject::invokeMethod(this, [this, path, thumbnail] { emit ready(path, thumbnail); },
                                  Qt::QueuedConnection);
        if (!entry.thumbnail.isNull()) {
            QMutexLocker lock(&mutex);
            unwritten.append(entry);
        }
    }
}

QImage ThumbnailLoader::make(const QString &path, QSize box)
{
    return ThumbnailMaker(box).make(path);
}
