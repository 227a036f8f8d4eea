/*
 * Feeds the view from a folder listing and fills in thumbnails as they arrive. Painting a row
 * leads through data() to decoration(), which tries the cache, then the broken marks, and only
 * then asks the loader. The answer comes back in thumbnailReady(), whose dataChanged makes the
 * view paint the row again, this time from what was stored. Cache and broken marks go by path,
 * size and time, while open requests go by path alone.
 */
#include "picturemodel.h"

#include "thumbnailloader.h"

#include <QLocale>
#include <QPainter>

const QSize PictureModel::ThumbnailBox(160, 120);

namespace {
const int UnsettledSeconds = 5;

// A frame in the thumbnail's box, with a sign in the middle: "…" while the picture is
// being made, a cross for one that cannot be read.
QPixmap placeholder(bool broken)
{
    QPixmap picture(PictureModel::ThumbnailBox);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the one-pixel line on pixel centres, so antialiasing does not spread it
    // over two.
    const QRectF frame = QRectF(picture.rect()).adjusted(4.5, 4.5, -4.5, -4.5);
    painter.setPen(QPen(QColor(150, 150, 150), 1, broken ? Qt::SolidLine : Qt::DashLine));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRect(frame);
    if (broken) {
        const QPointF c = frame.center();
        painter.setPen(QPen(QColor(190, 40, 40), 4));
        painter.drawLine(c + QPointF(-16, -16), c + QPointF(16, 16));
        painter.drawLine(c + QPointF(-16, 16), c + QPointF(16, -16));
    } else {
        painter.setPen(QColor(120, 120, 120));
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("…"));
    }
    return picture;
}

} // namespace

PictureModel::PictureModel(QObject *parent)
    : QAbstractListModel(parent), thumbnails(new ThumbnailLoader(ThumbnailBox, 2, this)),
      waitingPicture(placeholder(false)), brokenPicture(placeholder(true))
{
    connect(thumbnails, &ThumbnailLoader::ready, this, &PictureModel::thumbnailReady);
}

void PictureModel::setFolder(const QString &folder)
{
    current = folder;
    thumbnails->clear();
    // Has to go together with the loader's queue: a path left here after its request was dropped
    // would not be asked for again, and its row would keep the placeholder.
    asked.clear();
    refresh();
}

void PictureModel::refresh()
{
    // Entries and rowOfPath change together inside the reset, so the view does not see rows from
    // two listings. The reset also clears the view's selection, which the caller has to restore.
    beginResetModel();
    entries = PictureListing::list(current);
    rowOfPath.clear();
    QSet<QString> keep;
    for (int row = 0; row < entries.size(); ++row) {
        rowOfPath.insert(entries.at(row).path, row);
        keep.insert(key(entries.at(row)));
    }
    // Pictures gone or changed lose their thumbnails.
    for (auto it = cache.begin(); it != cache.end();)
        it = keep.contains(it.key()) ? std::next(it) : cache.erase(it);
    // A picture rewritten since has a new key, so it loses its mark and gets another try.
    broken.intersect(keep);
    endResetModel();
}

QString PictureModel::key(const PictureEntry &entry) const
{
    // Size and time give a picture rewritten under the same path a new key. Milliseconds can tell
    // two writes within one second apart.
    return entry.path + QLatin1Char('\n') + QString::number(entry.size) + QLatin1Char('\n')
           + QString::number(entry.modified.toMSecsSinceEpoch());
}

int PictureModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, being one of its items, has no children.
    return parent.isValid() ? 0 : entries.size();
}

QVariant PictureModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries.size())
        return QVariant();
    const PictureEntry &e = entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.name + QLatin1Char('\n')
               + QLocale().toString(e.modified, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Qt::DecorationRole:
        return decoration(index.row());
    case Qt::ToolTipRole:
        return e.path;
    default:
        return QVariant();
    }
}

QPixmap PictureModel::decoration(int row) const
{
    const PictureEntry &e = entries.at(row);
    const QString k = key(e);
    const auto found = cache.constFind(k);
    if (found != cache.constEnd())
        return found.value();
    if (broken.contains(k))
        return brokenPicture;
    // Repaints before the answer arrives find the path here and do not queue it twice.
    if (!asked.contains(e.path)) {
        asked.insert(e.path);
        thumbnails->request(e.path);
    }
    return waitingPicture;
}

void PictureModel::thumbnailReady(const QString &path, const QImage &thumbnail)
{
    // Done even when the path is no longer listed, so that it can be asked for again if it
    // returns.
    asked.remove(path);
    const auto found = rowOfPath.constFind(path);
    if (found == rowOfPath.constEnd())
        return; // another folder by now
    const int row = found.value();
    const QString k = key(entries.at(row));
    if (thumbnail.isNull()) {
        broken.insert(k);
        // A file changed 2 seconds ago is worth another listing, one changed 5 seconds ago is not.
        // Unless its key changes, the mark above keeps it from being requested again, so the
        // retries end.
        if (entries.at(row).modified.secsTo(QDateTime::currentDateTime()) < UnsettledSeconds)
            emit unsettled();
    } else {
        cache.insert(k, QPixmap::fromImage(thumbnail));
    }
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
    emit thumbnailArrived(row);
}

bool PictureModel::isBroken(int row) const
{
    return row >= 0 && row < entries.size() && broken.contains(key(entries.at(row)));
}

bool PictureModel::hasThumbnail(int row) const
{
    // Only looks up what has arrived; unlike data(), it does not start a request.
    return row >= 0 && row < entries.size() && cache.contains(key(entries.at(row)));
}
