#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

// Makes thumbnails off the GUI thread. The newest request is served first, so the
// pictures on screen come before those scrolled past. Results come back on the loader's
// thread as ready(); a picture that cannot be read gives a null image.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    // Pictures with more pixels than this are not decoded at all: a placeholder instead
    // of gigabytes of memory for one thumbnail.
    static constexpr qint64 MaxPixels = 250'000'000;

    explicit ThumbnailLoader(QSize box, int threads = 2, QObject *parent = nullptr);
    // Drops what is pending and waits for the pictures being decoded.
    ~ThumbnailLoader() override;

    void request(const QString &path);
    // Forgets every pending request (another folder was chosen).
    void clear();
    int pendingCount() const;

    // The picture at most `box` in size, decoded at reduced size where the format allows
    // it (JPEG decodes at 1/2, 1/4 or 1/8 of the size), or a null image.
    static QImage make(const QString &path, QSize box);

signals:
    void ready(const QString &path, const QImage &thumbnail);

private:
    void work();
    bool takeNext(QString *path);

    const QSize box;
    QThreadPool pool;
    mutable QMutex mutex;
    QStringList pending; // guarded by mutex; the last is served first
    int workers = 0;     // guarded by mutex
};
