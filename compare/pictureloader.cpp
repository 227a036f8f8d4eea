/*
 * Decodes pictures on pool threads and returns each result to the loader's own thread through a
 * queued call. load() stamps a request with the pane's next generation number; the worker checks
 * it before decoding, and answer() checks it again before emitting loaded(). loadNow() uses a
 * separate pool and blocks its caller instead.
 */
#include "pictureloader.h"

#include "panefolder.h"
#include "pgraphicsview.h"

#include <QRunnable>

qreal PictureLoader::Want::scaleFor(const QSize &picture) const
{
    // A 4000×3000 picture fitted into a 1000×900 pane at angle 0 gives min(0.25, 0.3) = 0.25, or
    // 0.5 at pixel ratio 2.
    return (fit ? PGraphicsView::fitScale(QSizeF(picture), paneSize, angle) : scale) * pixelRatio;
}

PictureLoader::PictureLoader(int panes, QObject *parent)
    : QObject(parent), m_generation(new std::atomic<quint64>[panes]), m_panes(panes)
{
    for (int k = 0; k < panes; ++k)
        m_generation[k] = 0;
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
}

PictureLoader::~PictureLoader()
{
    // Nothing queued starts any more; what runs finishes before the loader goes.
    m_pool.clear();
    m_pool.waitForDone();
}

void PictureLoader::load(int pane, const QString &path, const Want &want)
{
    const quint64 generation = ++m_generation[pane];
    ++m_pending;
    m_pool.start(QRunnable::create([this, pane, generation, path, want] {
        QImage image;
        QSize fullSize;
        if (m_generation[pane] == generation) // not superseded while it waited
            image = PaneFolder::load(
                path, [&want](const QSize &picture) { return want.scaleFor(picture); }, &fullSize);
        // Superseded requests are answered too, with a null image, because only answer() lowers
        // m_pending.
        QMetaObject::invokeMethod(
            this, [=] { answer(pane, generation, path, image, fullSize); },
            Qt::QueuedConnection);
    }));
}

void PictureLoader::answer(int pane, quint64 generation, const QString &path,
                           const QImage &image, const QSize &fullSize)
{
    --m_pending;
    if (m_generation[pane] == generation)
        emit loaded(pane, path, image, fullSize);
}

std::vector<QImage> PictureLoader::loadNow(const QStringList &paths)
{
    std::vector<QImage> images(size_t(paths.size()));
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    for (int i = 0; i < paths.size(); ++i)
        pool.start(QRunnable::create([&images, &paths, i] {
            // Each task writes its own element and the vector is not resized meanwhile, so no lock
            // is needed.
            images[size_t(i)] = PaneFolder::load(paths[i]);
        }));
    pool.waitForDone();
    return images;
}
