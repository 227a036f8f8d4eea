#include "fittedtext.h"

#include <QFontMetrics>

QFont fittedFont(QFont font, const QString &text, int width)
{
    const int margin = 6; // the button's own frame and padding
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > width - margin)
        font.setPointSize(font.pointSize() - 1);
    return font;
}
