#include "buttonface.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor Ink(0x23, 0x26, 0x29);
const QColor Paper(0xf4, 0xf6, 0xf7, 235);     // a touch of translucency softens the edge on video
const QColor PaperEdge(0x23, 0x26, 0x29, 90);
const QColor Highlight(0x1e, 0x78, 0xc8);      // dark enough for white glyphs to read
const QColor HighlightEdge(0x0f, 0x4c, 0x86);

QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage recoloured(const QImage &glyph, const QColor &colour)
{
    QImage copy = glyph;
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(copy.rect(), colour);
    return copy;
}
}  // namespace

ButtonFace::ButtonFace(int size) : size(size) {}

int ButtonFace::glyphSize() const
{
    // Breeze glyphs keep a margin of their own inside their box. Small faces take the
    // 22-pixel design at its own size: scaled down, its one-pixel lines would blur.
    return size <= 24 ? size - 2 : qRound(size * 0.8);
}

QColor ButtonFace::glyphColour(ArtworkLook look)
{
    return look == ArtworkLook::Pressed ? QColor(Qt::white) : Ink;
}

QPoint ButtonFace::glyphOrigin() const
{
    const int offset = (size - glyphSize()) / 2;
    return {offset, offset};
}

QImage ButtonFace::dress(const QImage &glyph, ArtworkLook look, const QString &mark) const
{
    QImage face = look == ArtworkLook::Cursor ? blank(size) : backdrop(look);
    if (look == ArtworkLook::Cursor)
        drawHalo(face, glyph);
    QPainter(&face).drawImage(glyphOrigin(), glyph);
    if (!mark.isEmpty())
        drawMark(face, look, mark);
    return face;
}

QImage ButtonFace::backdrop(ArtworkLook look) const
{
    QImage face = blank(size);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = look == ArtworkLook::Pressed;
    painter.setPen(QPen(pressed ? HighlightEdge : PaperEdge, 1.0));
    painter.setBrush(pressed ? Highlight : Paper);
    const qreal radius = size * 0.22;
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), radius, radius);
    return face;
}

void ButtonFace::drawHalo(QImage &face, const QImage &glyph) const
{
    // A white copy around the dark glyph keeps a cursor visible on dark and light pictures.
    const QImage white = recoloured(glyph, Qt::white);
    QPainter painter(&face);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            painter.drawImage(glyphOrigin() + QPoint(dx, dy), white);
}

void ButtonFace::drawMark(QImage &face, ArtworkLook look, const QString &mark) const
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(9, size * 3 / 10));
    QPainterPath text;
    text.addText(0, 0, font, mark);
    const QRectF bounds = text.boundingRect();
    const qreal pad = font.pixelSize() * 0.2;
    QRectF pill(0, 0, bounds.width() + 2 * pad, font.pixelSize() + pad);
    pill.moveBottomRight(QPointF(size - 1.5, size - 1.5));
    text.translate(pill.center() - bounds.center());

    // The mark takes the other state's colours so it stands out on either backdrop.
    const bool pressed = look == ArtworkLook::Pressed;
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(pressed ? Highlight : Qt::white, 1.0));
    painter.setBrush(pressed ? QColor(Qt::white) : Highlight);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.fillPath(text, pressed ? Highlight : QColor(Qt::white));
}
