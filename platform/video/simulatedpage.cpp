/*
 * Paints the page into an upright RGB image, then copies it into the bottom-up BGR buffer that is
 * handed out as the frame. Between renders only the counter box changes, written straight into
 * that buffer by fill(). A render has to come before the first stamp, since it sets the buffer and
 * the sizes the stamp works with, and it wipes the counter until the next stamp.
 */
#include "simulatedpage.h"

#include "videotypes.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace video {

namespace {
const int CounterDigits = 8;

// Seven segments a..g of a digit, as bits, and each segment's box in a 4 x 7 grid.
const quint8 DigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
struct Segment { int x, y, w, h; };
const Segment Segments[7] = {
    {0, 0, 4, 1}, {3, 0, 1, 4}, {3, 3, 1, 4}, {0, 6, 4, 1}, {0, 3, 1, 4}, {0, 0, 1, 4}, {0, 3, 4, 1},
};
} // namespace

int SimulatedPage::markSize(int width, int height) { return std::max(4, std::min(width, height) / 8); }
int SimulatedPage::markMargin(int width, int height) { return std::max(2, std::min(width, height) / 32); }

void SimulatedPage::render(int width, int height, long zoom)
{
    QImage page(width, height, QImage::Format_RGB888);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        const double scale = zoom / 100.0;
        // The painter applies these to a point last to first: centre to the origin, scale, and
        // back. At width 640 and zoom 200, x = 320 stays put and x = 160 lands on the left edge.
        p.translate(width / 2.0, height / 2.0);
        p.scale(scale, scale);
        p.translate(-width / 2.0, -height / 2.0);
        const int s = markSize(width, height);
        const int m = markMargin(width, height);
        p.fillRect(m, m, s, s, QColor(255, 0, 0));
        p.fillRect(width - m - s, m, s, s, QColor(0, 255, 0));
        p.fillRect(m, height - m - s, s, s, QColor(0, 0, 255));
        // Text lines between the marks, of varying length like a printed page.
        const int lineHeight = std::max(2, height / 60);
        const int left = 2 * m + s;
        const int right = width - 2 * m - s;
        int line = 0;
        for (int y = 2 * m + s; y + lineHeight < height - 2 * m - s; y += 2 * lineHeight, ++line) {
            // Lengths run from 60 to 99 percent of the column: the first three lines get 60, 97
            // and 94.
            const int len = (right - left) * (60 + (line * 37) % 40) / 100;
            p.fillRect(left, y, len, lineHeight, QColor(60, 60, 60));
        }
    }
    // Upright RGB -> bottom-up BGR with padded rows.
    page = page.rgbSwapped();
    const int stride = bgrStride(width);
    m_buffer = QByteArray(int(bgrFrameBytes(width, height)), '\0');
    // The top row goes to the end of the buffer. Only the pixel bytes are copied, so row padding
    // stays zero.
    for (int y = 0; y < height; ++y)
        std::memcpy(m_buffer.data() + long(height - 1 - y) * stride, page.constScanLine(y),
                    size_t(width) * 3);
    m_width = width;
    m_height = height;
    m_zoom = zoom;
}

void SimulatedPage::fill(int x, int y, int w, int h, uchar b, uchar g, uchar r)
{
    const int x0 = std::max(0, x), x1 = std::min(m_width, x + w);
    const int y0 = std::max(0, y), y1 = std::min(m_height, y + h);
    const int stride = bgrStride(m_width);
    for (int row = y0; row < y1; ++row) {
        uchar *p = reinterpret_cast<uchar *>(m_buffer.data()) + long(m_height - 1 - row) * stride
                   + x0 * 3;
        for (int col = x0; col < x1; ++col, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

// The digit indexes the table unchecked, so it must be 0 to 9.
void SimulatedPage::drawDigit(int x, int y, int digitHeight, int digit)
{
    const int unit = std::max(1, digitHeight / 7);
    for (int s = 0; s < 7; ++s)
        if (DigitSegments[digit] & (1 << s))
            fill(x + Segments[s].x * unit, y + Segments[s].y * unit, Segments[s].w * unit,
                 Segments[s].h * unit, 0, 0, 0);
}

void SimulatedPage::stampCounter(quint32 counter)
{
    if (m_buffer.isEmpty())
        return;
    // Bottom centre, clear of the three marks.
    const int digitHeight = std::max(7, m_height / 24);
    const int unit = std::max(1, digitHeight / 7);
    const int pitch = 6 * unit;
    // A digit is 4 units wide in a pitch of 6. At 640 x 480 the unit is 2, which makes the box 100
    // x 18 pixels.
    const int boxW = CounterDigits * pitch + 2 * unit;
    const int boxH = 9 * unit;
    const int x = (m_width - boxW) / 2;
    const int y = m_height - boxH - markMargin(m_width, m_height);
    // Clears the previous number, which would otherwise show through the new one.
    fill(x, y, boxW, boxH, 255, 255, 255);
    // Filled from the right with leading zeros: 42 shows as 00000042. Past eight digits the
    // highest ones are dropped.
    for (int i = CounterDigits - 1; i >= 0; --i, counter /= 10)
        drawDigit(x + unit + i * pitch, y + unit, digitHeight, int(counter % 10));
}

} // namespace video
