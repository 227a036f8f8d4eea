/*
 * Turns one table entry into a finished square picture. Bare entries are painted whole in code;
 * the others get a glyph, from a grid name or a theme icon, in the colour their look asks for, and
 * ButtonFace then dresses it. Failure travels as a null image, with the reason left in lastError
 * until the next paint() call.
 */
#include "artworkpainter.h"

#include "buttonface.h"
#include "gridglyph.h"
#include "navigatordisc.h"
#include "themeicon.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

const QString PaintPrefix = QStringLiteral("paint:");

QImage transparentPicture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A soft white glow over the launcher's hovered button; the glyph shows through.
QImage shinePicture(int size)
{
    QImage image = transparentPicture(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    QRadialGradient glow(centre, size / 2.0);
    glow.setColorAt(0.0, QColor(255, 255, 255, 40));
    // The glow is strongest near the rim: in a 48-pixel picture alpha climbs from 40 at the centre
    // to 110 at radius 18, then fades to 0 at 24.
    glow.setColorAt(0.75, QColor(255, 255, 255, 110));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, size / 2.0, size / 2.0);
    return image;
}

}  // namespace

QString ArtworkPainter::error() const
{
    return lastError;
}

QImage ArtworkPainter::paint(const ArtworkEntry &entry)
{
    lastError.clear();
    // The source must start with "paint:" here, because the prefix is cut off unchecked; the
    // entry's mark is not drawn for this look.
    if (entry.look == ArtworkLook::Bare)
        return paintPicture(entry.source.mid(PaintPrefix.size()), entry.size);
    const ButtonFace face(entry.size);
    // For a 48-pixel entry the glyph is 38 pixels, and dress() centres it with an offset of 5.
    const QImage picture = glyph(entry.source, face.glyphSize(), ButtonFace::glyphColour(entry.look));
    if (picture.isNull())
        return {};
    return face.dress(picture, entry.look, entry.mark);
}

QImage ArtworkPainter::paintPicture(const QString &what, int size)
{
    if (what == "transparent")
        return transparentPicture(size);
    if (what == "shine")
        return shinePicture(size);
    if (what == "navigator") {
        NavigatorDisc disc(size);
        const QImage image = disc.render();
        if (image.isNull())
            lastError = "Breeze icon missing: " + disc.missingIcons().join(", ");
        return image;
    }
    lastError = "no painter for \"" + what + "\"";
    return {};
}

QImage ArtworkPainter::glyph(const QString &source, int glyphSize, const QColor &colour)
{
    if (source.startsWith(PaintPrefix)) {
        const GridGlyph grid = GridGlyph::fromName(source.mid(PaintPrefix.size()));
        if (grid.isValid())
            return grid.render(glyphSize, colour);
        lastError = "no painted glyph \"" + source + "\"";
        return {};
    }
    const ThemeIcon icon(source);
    const QImage image = icon.render(glyphSize, colour);
    if (image.isNull())
        lastError = QString("Breeze icon \"%1\" not found or not readable under %2")
                        .arg(source, ThemeIcon::themeRoot());
    return image;
}
