/*
 * Loads the cursor pictures from images/, relative to the working directory, when the object is
 * constructed, and draws the eraser's disc onto a transparent base picture.
 */
#include "toolcursors.h"

#include <QPainter>
#include <QPixmap>

namespace {
// Hot spot in the image's centre; a missing picture leaves the ordinary arrow.
QCursor cursorFrom(const QPixmap &image)
{
    return image.isNull() ? QCursor() : QCursor(image);
}
} // namespace

ToolCursors::ToolCursors()
    : penCursor(cursorFrom(QPixmap(QStringLiteral("images/DrawPen.png"))))
    , eraserCursor(makeEraserCursor())
    , removeCursor(cursorFrom(QPixmap(QStringLiteral("images/PenDel_Normal.png"))))
{
}

QCursor ToolCursors::makeEraserCursor()
{
    QPixmap image(QStringLiteral("images/AllTransrant.png"));
    if (!image.isNull()) {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QBrush(QColor(128, 128, 128), Qt::Dense5Pattern));
        // (24, 24) is the middle of the 48-pixel base and so the cursor's hot spot; on a base of
        // another size the disc would sit beside it.
        painter.drawEllipse(QPointF(24, 24), 10, 10);
    }
    return cursorFrom(image);
}
