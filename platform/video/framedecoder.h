#pragma once

#include <QByteArray>
#include <QtGlobal>

struct v4lconvert_data;

namespace video {

// Decodes the frames of one negotiated V4L2 format in one pass, either into a bottom-up
// BGR24 buffer with 4-byte rows or into an upright 32-bit picture (a frame sink's target):
// MJPEG with TurboJPEG, YUYV and NV12 with libyuv, anything libv4lconvert knows through
// it plus a row pass. Used by one capture worker at a time.
class FrameDecoder
{
public:
    enum class Route { None, Jpeg, Yuyv, Nv12, Convert };
    static Route routeFor(quint32 fourcc);
    static bool canDecode(quint32 fourcc) { return routeFor(fourcc) != Route::None; }
    // Higher is better: the order in which formats are preferred at a given size.
    static int preference(quint32 fourcc);

    FrameDecoder();
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder &) = delete;
    FrameDecoder &operator=(const FrameDecoder &) = delete;

    // The layout the driver agreed; false for a format no route decodes.
    bool configure(quint32 fourcc, int width, int height, int bytesPerLine, int sizeImage);

    // Decodes one frame of `length` bytes into `out`, which holds bgrFrameBytes(width,
    // height). False, with `out` in an unspecified state, when the frame is short,
    // corrupt or of another size: the caller drops it.
    bool decode(const uchar *src, size_t length, uchar *out);
    // The same frame into an upright picture of B, G, R, 0xFF pixels whose rows are
    // `bytesPerLine` apart (at least 4 x width): the layout of a frame sink's target.
    bool decodeBgra(const uchar *src, size_t length, uchar *out, int bytesPerLine);

private:
    bool decodeJpeg(const uchar *src, size_t length, uchar *out);
    bool harmlessJpegWarning(const uchar *src, size_t length);
    static bool endsWithEndMarker(const uchar *src, size_t length);
    bool decodeYuyv(const uchar *src, size_t length, uchar *out);
    bool decodeNv12(const uchar *src, size_t length, uchar *out);
    bool decodeConverted(const uchar *src, size_t length, uchar *out);
    bool jpegFits(const uchar *src, size_t length);
    bool yuyvFits(size_t length) const;
    bool nv12Fits(size_t length) const;
    // libv4lconvert's upright BGR24 rows into m_scratch; false when the frame is short.
    bool convertUpright(const uchar *src, size_t length);

    Route m_route = Route::None;
    quint32 m_fourcc = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerLine = 0;
    int m_sizeImage = 0;
    void *m_jpeg = nullptr;            // TurboJPEG decompressor
    v4lconvert_data *m_convert = nullptr;
    QByteArray m_scratch;              // a strip of ARGB rows, or a converted frame
};

} // namespace video
