/*
 * Computes pane and button rectangles from a split mode and a screen area. The constructor fixes
 * the grid and pane size once; the other methods derive positions from these by column and row, so
 * a view and its button row stay aligned vertically.
 */
#include "splitgeometry.h"

#include <QtGlobal>

namespace {
// Grid of each split mode 1 … 7: 1, 2, 3, 4, 6, 9 and 16 panes.
const int Columns[SplitGeometry::ModeCount] = {1, 2, 3, 2, 3, 3, 4};
const int Rows[SplitGeometry::ModeCount] = {1, 1, 1, 2, 2, 3, 4};

const int TopBar = 48;   // height of the top bar
const int LeftStrip = 36; // the tool bar's button strip left of the panes
const int Gap = 4;       // between two pane columns

// Modes out of range are clamped before indexing: 0 acts as 1, and 9 as 7.
int modeIndex(int mode) { return qBound(1, mode, SplitGeometry::ModeCount) - 1; }
} // namespace

int SplitGeometry::columnsFor(int mode) { return Columns[modeIndex(mode)]; }
int SplitGeometry::rowsFor(int mode) { return Rows[modeIndex(mode)]; }

// Members initialise in declaration order, so the grid counts must stay declared before the pane
// sizes that divide by them. Mode 4 on 1920×1080 gives panes (1920 − 36 − 8) / 2 = 938 wide and
// (1080 − 48 − 64) / 2 = 484 high.
SplitGeometry::SplitGeometry(int mode, const QSize &area)
    : m_mode(mode),
      m_area(area),
      m_columns(columnsFor(mode)),
      m_rows(rowsFor(mode)),
      m_paneWidth((area.width() - LeftStrip - Gap * m_columns) / m_columns),
      m_paneHeight((area.height() - TopBar - ButtonSize * m_rows) / m_rows)
{
}

QRect SplitGeometry::viewRect(int pane) const
{
    return QRect(LeftStrip + column(pane) * (m_paneWidth + Gap),
                 TopBar + row(pane) * (m_paneHeight + ButtonSize), m_paneWidth, m_paneHeight);
}

QRectF SplitGeometry::sceneRect() const
{
    return QRectF(-m_paneWidth / 2.0, -m_paneHeight / 2.0, m_paneWidth, m_paneHeight);
}

QPoint SplitGeometry::buttonRowOrigin(int pane) const
{
    const int w = m_area.width();
    const int rowWidth = ButtonsPerRow * ButtonSize;
    // For pane 1 there, x = (960 − 288) / 2 + 960 = 1296.
    const int x = (w / m_columns - rowWidth) / 2 + (column(pane) * w) / m_columns;
    const int y = TopBar + row(pane) * (m_paneHeight + ButtonSize) + m_paneHeight;
    return QPoint(x, y);
}

QRect SplitGeometry::buttonRect(int pane, int button) const
{
    const QPoint origin = buttonRowOrigin(pane);
    return QRect(origin.x() + ButtonSize * button, origin.y(), ButtonSize, ButtonSize);
}
