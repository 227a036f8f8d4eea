#pragma once

#include "snapshot/thumbnailcache.h"
#include "thumbnailmaker.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

// Makes thumbnails off the GUI thread. The newest request is served first, so the
// pictures on screen come before those scrolled past. Results come back on the loader's
// thread as ready(); a picture that cannot be read gives a null image. Thumbnails made
// for the desktop's thumbnail cache are written there by the same threads once no
// thumbnail is wanted or being made, so writing never delays a thumbnail on screen.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    // Thumbnails go through the desktop's thumbnail cache under cacheRoot (ThumbnailCache)
    // when box fits one of its sizes.
    explicit ThumbnailLoader(QSize box, int threads = 2, QObject *parent = nullptr,
                             const QString &cacheRoot = ThumbnailCache::defaultRoot());
    // Drops the pending requests and waits for the pictures being decoded and for the
    // cache writes still due.
    ~ThumbnailLoader() override;

    void request(const QString &path);
    // Forgets every pending request (another folder was chosen).
    void clear();
    int pendingCount() const;

    // The picture at most `box` in size, as ThumbnailMaker makes it without a cache, or
    // a null image.
    static QImage make(const QString &path, QSize box);

signals:
    void ready(const QString &path, const QImage &thumbnail);

private:
    void work();
    // The next request into *path, else the next cache write into *write (*path then
    // empty); false when neither is left. *path holds the request just served, if any.
    bool takeNext(QString *path, ThumbnailCache::Entry *write);

    const ThumbnailCache cache;
    const ThumbnailMaker maker;
    QThreadPool pool;
    mutable QMutex mutex;
    QStringList pending; // guarded by mutex; the last is served first
    QVector<ThumbnailCache::Entry> unwritten; // guarded by mutex
    int workers = 0;     // guarded by mutex
    int making = 0;      // guarded by mutex; requests being served
};
