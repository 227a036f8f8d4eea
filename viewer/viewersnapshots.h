#pragma once

#include <QPixmap>
#include <QString>

class QGraphicsScene;
class QGraphicsView;
class QRectF;

// The pictures of the viewer's two snapshots and the folder they go to.
class ViewerSnapshots
{
public:
    // "Save": the view as the user sees it, zoomed and turned, at the view's size.
    static QPixmap ofView(QGraphicsView *view);
    // "Capture": the whole scene without the view's zoom or turn, at the size of the live
    // picture's bounds (the capture size, doubled in double size).
    static QPixmap ofScene(QGraphicsScene *scene, const QRectF &pictureBounds);
    // The "imagedir" setting while it names a folder, else "picture" in the current folder.
    static QString folder();
};
