#pragma once

#include <QByteArray>

namespace video {

// The picture of a simulated camera: a document page with marks that make orientation
// and colour order checkable (red square top left, green top right, blue bottom left),
// grey text lines, and a frame counter. Everything is written straight into a bottom-up
// BGR24 buffer with 4-byte rows, the layout every camera of the seam delivers.
class SimulatedPage
{
public:
    // Renders the page at width x height, its content scaled by zoom/100 about the
    // centre (100 = the whole page). Done once per size and zoom, not per frame.
    void render(int width, int height, long zoom);

    // Writes `counter` into the counter box; the only per-frame pixel work.
    void stampCounter(quint32 counter);

    const uchar *data() const { return reinterpret_cast<const uchar *>(m_buffer.constData()); }
    long length() const { return m_buffer.size(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    long zoom() const { return m_zoom; }

    // Where the marks are, in upright picture coordinates at zoom 100 (for tests).
    static int markSize(int width, int height);
    static int markMargin(int width, int height);

private:
    // Fills an upright rectangle with a BGR colour, clipped to the picture.
    void fill(int x, int y, int w, int h, uchar b, uchar g, uchar r);
    void drawDigit(int x, int y, int digitHeight, int digit);

    QByteArray m_buffer;
    int m_width = 0;
    int m_height = 0;
    long m_zoom = 0;
};

} // namespace video
