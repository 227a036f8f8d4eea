/*
 * Renders the view or the whole scene into a pixmap of its own, on black, for saving.
 */
#include "viewersnapshots.h"

#include "snapshot/picturefolder.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

QPixmap ViewerSnapshots::ofView(QGraphicsView *view)
{
    QPixmap picture(view->width(), view->height());
    // A new pixmap's contents are undefined, and keeping the aspect ratio can leave edges that the
    // rendering does not cover.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    view->render(&painter, QRectF(), QRect(), Qt::KeepAspectRatio);
    return picture;
}

QPixmap ViewerSnapshots::ofScene(QGraphicsScene *scene, const QRectF &pictureBounds)
{
    QPixmap picture(int(pictureBounds.width()), int(pictureBounds.height()));
    if (picture.isNull())
        return picture; // no picture yet: nothing to store
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Empty rectangles mean the whole scene into the whole pixmap.
    scene->render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
    return picture;
}

QString ViewerSnapshots::folder()
{
    return PictureFolder::path();
}
