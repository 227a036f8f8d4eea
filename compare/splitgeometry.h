#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

// Where the panes and their button rows go for one split mode (1 … 7) on an available
// desktop area of W × H. Panes fill a grid of C columns and R rows row by row, below the
// 48-pixel top bar and right of the 36-pixel tool-bar strip; each pane keeps 32 pixels
// under it for its button row. Integer divisions truncate toward zero and nothing is
// clamped: on screens smaller than the margins the sizes and positions go negative.
class SplitGeometry
{
public:
    static constexpr int ModeCount = 7;
    static constexpr int ButtonsPerRow = 9;
    static constexpr int ButtonSize = 32;

    SplitGeometry(int mode, const QSize &area);

    static int columnsFor(int mode);
    static int rowsFor(int mode);

    int mode() const { return m_mode; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int paneCount() const { return m_columns * m_rows; }
    int paneWidth() const { return m_paneWidth; }
    int paneHeight() const { return m_paneHeight; }

    // Pane index 0 … paneCount() − 1.
    QRect viewRect(int pane) const;
    // The scene rectangle of every shown pane: its size, centred on the origin.
    QRectF sceneRect() const;
    // Top-left corner of the pane's row of nine buttons. Rows are centred on the screen's
    // columns (W / C wide), not on the views.
    QPoint buttonRowOrigin(int pane) const;
    QRect buttonRect(int pane, int button) const;

private:
    int column(int pane) const { return pane % m_columns; }
    int row(int pane) const { return pane / m_columns; }

    int m_mode;
    QSize m_area;
    int m_columns;
    int m_rows;
    int m_paneWidth;
    int m_paneHeight;
};
