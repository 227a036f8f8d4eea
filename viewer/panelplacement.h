#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the viewer's panels go on the available desktop area, computed once at start.
// Every halving is an integer division of its own operand.
namespace PanelPlacement {

QPoint leftPanel(const QRect &available, const QSize &panel);
// Centred at the bottom, but never left of x = 228.
QPoint bottomBar(const QRect &available, const QSize &bar);
QPoint topRightGroup(const QRect &available, const QSize &group);
QPoint opticalPanel(const QRect &available, const QSize &panel);
// The secondary camera's window near the lower right corner, for a picture of
// `pictureHeight` at its width of 320.
QRect aidCamWindow(const QRect &available, double pictureHeight);
// The scale display, centred.
QPoint centred(const QRect &available, const QSize &widget);

} // namespace PanelPlacement
