#pragma once

#include "picturelisting.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QSize>

class ThumbnailLoader;

// The pictures of one folder for the thumbnail view: name and time as text, the
// thumbnail as decoration. A thumbnail is asked for the first time the view wants the
// row's decoration, that is when the row is painted, and arrives later; until then the
// row shows a placeholder, and a picture that cannot be read keeps a "broken" one.
class PictureModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static const QSize ThumbnailBox;

    explicit PictureModel(QObject *parent = nullptr);

    // Lists another folder; thumbnails made so far are kept while their files stay the same.
    void setFolder(const QString &folder);
    // Lists the folder again (the folder changed on disk).
    void refresh();
    QString folder() const { return current; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    PictureEntry entry(int row) const { return entries.value(row); }
    bool isBroken(int row) const;
    bool hasThumbnail(int row) const;
    ThumbnailLoader *loader() const { return thumbnails; }

signals:
    // A row's thumbnail (or its "broken" placeholder) arrived.
    void thumbnailArrived(int row);
    // A picture written moments ago could not be read: it may still be being written,
    // and only its folder is watched, so it is worth listing again shortly.
    void unsettled();

private:
    void thumbnailReady(const QString &path, const QImage &thumbnail);
    QString key(const PictureEntry &entry) const;
    QPixmap decoration(int row) const;

    QString current;
    QVector<PictureEntry> entries;
    QHash<QString, int> rowOfPath;
    QHash<QString, QPixmap> cache; // by key(): path, size and time
    QSet<QString> broken;          // keys of pictures that could not be read
    mutable QSet<QString> asked;   // paths requested and not arrived
    ThumbnailLoader *thumbnails;
    QPixmap waitingPicture;
    QPixmap brokenPicture;
};
