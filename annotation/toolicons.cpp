/*
 * Maps shape codes and eraser steps to picture file names through two constant tables; no picture
 * is opened here. The three shape functions share one linear search, so a code has either all of
 * its names or none, and a miss comes back as false or empty strings, not as an error.
 */
#include "toolicons.h"

namespace ToolIcons {
namespace {
struct ShapeIcons
{
    Shape::Code code;
    const char *single;
    const char *normal;
    const char *pressed;
};
// Rectangle, triangle and ellipse share the PenShape pictures. A new shape needs one row here, and
// its files need entries in the artwork table to be generated.
const ShapeIcons Shapes[] = {
    {Shape::PenLine, "./images/PenLine_Normal.png", "images/PenLine_Normal.png",
     "images/PenLine_Pressed.png"},
    {Shape::PenRect, "./images/PenShape_Normal.png", "images/PenShape_Normal.png",
     "images/PenShape_Pressed.png"},
    {Shape::PenTriangle, "./images/PenShape_Normal.png", "images/PenShape_Normal.png",
     "images/PenShape_Pressed.png"},
    {Shape::PenEllipse, "./images/PenShape_Normal.png", "images/PenShape_Normal.png",
     "images/PenShape_Pressed.png"},
    {Shape::PenCurve, "./images/PenCurve_Normal.png", "images/PenCurve_Normal.png",
     "images/PenCurve_Pressed.png"},
    {Shape::PenArrow, "./images/PenArrow_Normal.png", "images/PenArrow_Normal.png",
     "images/PenArrow_Pressed.png"},
};

const ShapeIcons *find(Shape::Code code)
{
    for (const ShapeIcons &s : Shapes)
        if (s.code == code)
            return &s;
    return nullptr;
}

const char *const Erasers[3][2] = {
    {"images/Eraser_Normalx1.png", "images/Eraser_Pressedx1.png"},
    {"images/Eraser_Normalx2.png", "images/Eraser_Pressedx2.png"},
    {"images/Eraser_Normalx4.png", "images/Eraser_Pressedx4.png"},
};
} // namespace

bool hasShapeIcon(Shape::Code code)
{
    return find(code) != nullptr;
}

QString shapeIcon(Shape::Code code)
{
    const ShapeIcons *s = find(code);
    return s ? QString::fromLatin1(s->single) : QString();
}

Pair viewerShapeIcons(Shape::Code code)
{
    const ShapeIcons *s = find(code);
    if (!s)
        return {};
    return {QString::fromLatin1(s->normal), QString::fromLatin1(s->pressed)};
}

Pair eraserIcons(int step)
{
    // A step outside the table falls back to the first row: 3 or -1 gives the x1 pair, like 0.
    if (step < 0 || step > 2)
        step = 0;
    return {QString::fromLatin1(Erasers[step][0]), QString::fromLatin1(Erasers[step][1])};
}

} // namespace ToolIcons
