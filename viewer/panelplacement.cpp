/*
 * Turns the size of the available area and of a widget into a position, with plain arithmetic on
 * the arguments and fixed margins; nothing is stored and no widget is touched.
 */
#include "panelplacement.h"

namespace PanelPlacement {

namespace {
const int LeftMargin = 8;
const int MinimumBottomX = 228;
const int OpticalLift = 12;
const int AidCamWidth = 320;
const int AidCamRightGap = 328;
const int AidCamLift = 168;
const int AidCamButtonRow = 32;
} // namespace

QPoint leftPanel(const QRect &available, const QSize &panel)
{
    // With a height of 1040 and a panel of 301 this is 520 - 150 = 370; halving the difference
    // would give 369.
    return {LeftMargin, available.height() / 2 - panel.height() / 2};
}

QPoint bottomBar(const QRect &available, const QSize &bar)
{
    const int x = available.width() / 2 - bar.width() / 2;
    return {qMax(x, MinimumBottomX), available.bottom() - bar.height()};
}

QPoint topRightGroup(const QRect &available, const QSize &group)
{
    return {available.width() - group.width(), 0};
}

QPoint opticalPanel(const QRect &available, const QSize &panel)
{
    return {0, available.bottom() - panel.height() - OpticalLift};
}

QRect aidCamWindow(const QRect &available, double pictureHeight)
{
    // In 1920 by 1040 with a picture height of 240 the window sits at (1592, 632) and measures 320
    // by 272, which leaves 8 pixels free on its right.
    return QRect(int(available.width() - AidCamRightGap),
                 int(available.height() - pictureHeight - AidCamLift), AidCamWidth,
                 int(pictureHeight + AidCamButtonRow));
}

QPoint centred(const QRect &available, const QSize &widget)
{
    return {available.width() / 2 - widget.width() / 2,
            available.height() / 2 - widget.height() / 2};
}

} // namespace PanelPlacement
