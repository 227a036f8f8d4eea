#pragma once

#include <Qt>

// The pen widths and line styles the pickers offer, in their order. The pickers' pen
// commands index them: 0 to 5 a width, FirstStyleCommand and on a style.
struct PenChoices
{
    static constexpr int Widths[] = {1, 3, 5, 10, 20, 30};
    static constexpr int WidthCount = int(sizeof Widths / sizeof Widths[0]);
    static constexpr Qt::PenStyle Styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    static constexpr int StyleCount = int(sizeof Styles / sizeof Styles[0]);
    static constexpr int FirstStyleCommand = 10;
};
