/*
 * Paints the shaded disc first and the seven wells with white glyphs over it, since the disc would
 * cover them otherwise. A single glyph that cannot be rendered drops the whole picture, and
 * missingIcons() repeats the file lookup to list names for the error message.
 */
#include "navigatordisc.h"

#include "themeicon.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

struct NavigatorButton {
    QPoint topLeft;   // the launcher's button geometry, 48 x 48
    const char *icon;
    QColor well;      // the round field behind the glyph
};

const QColor Well(0x4d, 0x56, 0x5e);
const QColor ExitWell(0xc0, 0x39, 0x2b);

// In the launcher's button order: file manager, camera viewer, presentation, screen
// recorder, comparison, fast capture, exit in the middle.
const NavigatorButton Buttons[] = {
    {{56, 0}, "actions/document-open-folder", Well},
    {{5, 32}, "devices/camera-photo", Well},
    {{5, 80}, "actions/view-presentation", Well},
    {{56, 110}, "actions/media-record", Well},
    {{105, 80}, "actions/view-split-left-right", Well},
    {{105, 32}, "actions/document-export", Well},
    {{56, 56}, "actions/system-shutdown", ExitWell},
};

// Button positions are fixed pixels and do not scale with the disc: the lowest button ends at 110
// + 48 = 158, and the exit's centre, (80, 80), is the disc's centre only at 160 pixels.
constexpr int ButtonSize = 48;
constexpr int GlyphSize = 30;

}  // namespace

NavigatorDisc::NavigatorDisc(int size) : size(size) {}

QImage NavigatorDisc::render() const
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    paintDisc(image);
    if (!paintButtons(image))
        return {};
    return image;
}

QStringList NavigatorDisc::missingIcons() const
{
    QStringList missing;
    // Asks at the same glyph size as paintButtons(), so both look for the same files in the same
    // order.
    for (const NavigatorButton &button : Buttons)
        if (ThemeIcon(button.icon).fileFor(GlyphSize).isEmpty())
            missing << button.icon;
    return missing;
}

void NavigatorDisc::paintDisc(QImage &image) const
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    // The light comes from the upper left: at 160 pixels the gradient's focal point is (48, 48),
    // not the centre (80, 80).
    QRadialGradient shade(centre, size / 2.0, centre - QPointF(size / 5.0, size / 5.0));
    shade.setColorAt(0.0, QColor(0x3a, 0x41, 0x48));
    shade.setColorAt(1.0, QColor(0x1b, 0x1e, 0x21));
    painter.setBrush(shade);
    painter.setPen(QPen(QColor(0xbd, 0xc3, 0xc7), 2.0));
    // The radius is one less because half of the 2-pixel outline falls outside it.
    painter.drawEllipse(centre, size / 2.0 - 1.0, size / 2.0 - 1.0);
}

bool NavigatorDisc::paintButtons(QImage &image) const
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const NavigatorButton &button : Buttons) {
        const QImage glyph = ThemeIcon(button.icon).render(GlyphSize, Qt::white);
        if (glyph.isNull())
            return false;
        const QRectF cell(button.topLeft, QSizeF(ButtonSize, ButtonSize));
        painter.setPen(Qt::NoPen);
        painter.setBrush(button.well);
        painter.drawEllipse(cell.center(), 20.0, 20.0);
        // For the button at (56, 0) the cell centre is (80, 24) and the glyph starts at (65, 9).
        painter.drawImage(cell.center() - QPointF(GlyphSize / 2.0, GlyphSize / 2.0), glyph);
    }
    return true;
}
