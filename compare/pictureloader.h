#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

// Decodes the panes' pictures off the GUI thread, in a pool of as many threads as the
// machine has cores. Each request belongs to a pane and supersedes the pane's earlier
// ones: a superseded request that has not started is never decoded, and one that has
// finished is dropped, so fast "Next" clicks never end on an older picture.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    // What the pane will show the picture at: its current scale, or, when the picture is
    // to be fitted, the fit into paneSize at angle (PGraphicsView::fitScale).
    struct Want
    {
        qreal scale = 1.0;
        bool fit = false;
        QSizeF paneSize;
        qreal angle = 0;
        qreal pixelRatio = 1.0; // device pixels per pixel of the window

        // Device pixels per picture pixel the pane needs.
        qreal scaleFor(const QSize &picture) const;
    };

    explicit PictureLoader(int panes, QObject *parent = nullptr);
    ~PictureLoader() override;

    // Starts decoding path for pane, at the size want needs (full size at scale 1 or
    // more); loaded() follows unless a later request for the pane comes first.
    void load(int pane, const QString &path, const Want &want);
    // Requests not yet answered or dropped.
    int pending() const { return m_pending; }

    // The pictures at full size, decoded in parallel while the caller waits.
    static std::vector<QImage> loadNow(const QStringList &paths);

signals:
    // The picture (null when the file holds none) and its own size, which is larger than
    // the image's when it was decoded reduced.
    void loaded(int pane, const QString &path, const QImage &image, const QSize &fullSize);

private:
    void answer(int pane, quint64 generation, const QString &path, const QImage &image,
                const QSize &fullSize);

    QThreadPool m_pool;
    std::unique_ptr<std::atomic<quint64>[]> m_generation; // per pane, the newest request
    int m_panes;
    int m_pending = 0;
};
