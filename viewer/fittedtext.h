#pragma once

#include <QFont>
#include <QString>

// The viewer's buttons are sized in pixels for the original's fonts. A capture size cut
// at the button's edge ("592x194") reads as a wrong size, so a text too wide for its
// button is shown one point smaller at a time, down to 6 points.
QFont fittedFont(QFont font, const QString &text, int width);
