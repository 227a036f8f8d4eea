#include "penpresets.h"

#include "paintwidget.h"
#include "penchoices.h"

#include <QSettings>

namespace {
QString key(int pen, const char *what)
{
    return QStringLiteral("pen%1_%2").arg(pen).arg(QLatin1String(what));
}

// Only the widths the width picker offers: a wider pen finds no room to start a stroke
// inside the drawing area and would draw nothing, then be written back broken at exit.
bool isPickerWidth(qlonglong width)
{
    for (int w : PenChoices::Widths)
        if (w == width)
            return true;
    return false;
}

// The shapes a pen can get from the shape picker; anything else stored is corrupt.
bool isPenShape(int code)
{
    switch (code) {
    case Shape::PenLine:
    case Shape::PenRect:
    case Shape::PenCurve:
    case Shape::PenTriangle:
    case Shape::PenEllipse:
    case Shape::PenArrow: return true;
    default: return false;
    }
}

// Reads a whole number; an absent key or a text that is no number reads as 0. Read
// wide: QVariant narrows a too-large number to int or uint without a word.
qlonglong readNumber(const QSettings &s, const QString &k)
{
    bool ok = false;
    const qlonglong v = s.value(k).toLongLong(&ok);
    return ok ? v : 0;
}

void loadPen(const QSettings &s, int n, PaintWidget *scene)
{
    QPen &pen = scene->pens[n - 1];
    const qlonglong width = readNumber(s, key(n, "width"));
    if (isPickerWidth(width))
        pen.setWidth(int(width));

    const qlonglong style = readNumber(s, key(n, "style"));
    if (style >= Qt::SolidLine && style <= Qt::DashDotDotLine)
        pen.setStyle(Qt::PenStyle(style));

    bool ok = false;
    const double opacity = s.value(key(n, "Opacity")).toDouble(&ok);
    if (ok && opacity > 0 && opacity <= 1) // also refuses NaN
        scene->opacities[n - 1] = opacity;

    // The colour comes back opaque: a stored alpha is not restored.
    const qlonglong rgba = readNumber(s, key(n, "Color"));
    if (rgba > 0 && rgba <= 0xFFFFFFFFll)
        pen.setColor(QColor(QRgb(rgba)));
}
} // namespace

PenPresets::PenPresets(const QString &organisation, const QString &application)
    : m_organisation(organisation)
    , m_application(application)
{
}

QVector<int> PenPresets::load(PaintWidget *scene) const
{
    const QSettings s(m_organisation, m_application);
    for (int n = 1; n <= 4; ++n)
        loadPen(s, n, scene);

    QVector<int> restored;
    for (int n = 1; n <= 3; ++n) {
        const qlonglong code = readNumber(s, key(n, "Shape")) - 1; // stored as code + 1
        if (code >= 0 && code <= Shape::PenFluorescence && isPenShape(int(code))) {
            scene->codes[n - 1] = Shape::Code(code);
            restored << n;
        }
    }
    return restored;
}

void PenPresets::save(const PaintWidget *scene) const
{
    QSettings s(m_organisation, m_application);
    for (int n = 1; n <= 4; ++n) {
        const QPen &pen = scene->pens[n - 1];
        s.setValue(key(n, "width"), pen.width());
        s.setValue(key(n, "style"), int(pen.style()));
        s.setValue(key(n, "Opacity"), scene->opacities[n - 1]);
        s.setValue(key(n, "Color"), uint(pen.color().rgba()));
    }
    for (int n = 1; n <= 3; ++n)
        s.setValue(key(n, "Shape"), int(scene->codes[n - 1]) + 1);
}
