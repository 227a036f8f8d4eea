#include "themeicon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// Breeze draws monochrome glyphs in this colour, through a style sheet and in plain attributes.
const QByteArray BreezeTextColour = "#232629";
}

ThemeIcon::ThemeIcon(const QString &name)
    : category(name.section('/', 0, 0)), iconName(name.section('/', 1))
{
}

QString ThemeIcon::themeRoot()
{
    return QStringLiteral("/usr/share/icons/breeze");
}

QString ThemeIcon::fileFor(int glyphSize) const
{
    // The 22-pixel designs carry the theme's line weight at the sizes used here; the
    // 16-pixel ones are sharper for small glyphs. Other sizes only when those are missing.
    const QList<int> designs = glyphSize < 20 ? QList<int>{16, 22, 32} : QList<int>{22, 32, 16};
    for (int design : designs) {
        const QString path = QString("%1/%2/%3/%4.svg").arg(themeRoot(), category).arg(design).arg(iconName);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QImage ThemeIcon::render(int glyphSize, const QColor &textColour) const
{
    QFile file(fileFor(glyphSize));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    svg.replace(BreezeTextColour, textColour.name().toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage glyph(glyphSize, glyphSize, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    renderer.render(&painter);
    return glyph;
}
