#pragma once

#include "shape.h"

#include <QString>

// Picture files of the pen buttons, one table for both hosts.
namespace ToolIcons {

struct Pair
{
    QString normal;
    QString pressed;
};

// Whether a pen button has an icon for this shape (not the eraser, remove or
// fluorescent tools, nor any unknown code).
bool hasShapeIcon(Shape::Code code);
// The comparison tool's single icon for a pen's shape, empty when there is none.
QString shapeIcon(Shape::Code code);
// The viewer's normal and selected icons for a pen's shape, empty when there is none.
Pair viewerShapeIcons(Shape::Code code);
// The viewer's eraser button for eraser size step 0, 1, 2 (radius 10, 20, 40).
Pair eraserIcons(int step);

} // namespace ToolIcons
