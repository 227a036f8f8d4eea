#pragma once

#include <QCursor>

// The three drawing cursors both hosts put on their view: a pen, a grey disc for the
// pixel eraser (radius 10 whatever the eraser size) and the remove tool's icon. Missing
// pictures give cursors without an image; nothing is reported.
class ToolCursors
{
public:
    ToolCursors();

    QCursor penCursor;
    QCursor eraserCursor;
    QCursor removeCursor;

private:
    static QCursor makeEraserCursor();
};
