#include "framedecoder.h"

#include "videotypes.h"

#include <libv4l-plugin.h>
#include <libv4lconvert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace video {

namespace {
// Rows per strip of the YUYV route: small enough to stay in the cache.
const int StripRows = 16;

// Bytes of one row of pixel pairs: an odd last pixel still takes a whole pair (four
// bytes of YUYV, two of NV12's interleaved chroma), and libyuv reads all of it.
int yuyvRowBytes(int width) { return (width + 1) / 2 * 4; }
int nv12ChromaRowBytes(int width) { return (width + 1) / 2 * 2; }

// libv4lconvert asks its device for controls and capabilities. It gets none: the
// conversion must depend on the bytes alone, never on a device quirk list.
int noDeviceIoctl(void *, int, unsigned long request, void *arg)
{
    if (request == VIDIOC_QUERYCAP) { // a blank device: no quirks apply
        *static_cast<v4l2_capability *>(arg) = v4l2_capability{};
        return 0;
    }
    errno = ENOTTY;
    return -1;
}
libv4l_dev_ops makeNoDeviceOps()
{
    libv4l_dev_ops ops{};
    ops.ioctl = noDeviceIoctl;
    return ops;
}
const libv4l_dev_ops NoDeviceOps = makeNoDeviceOps();

// Formats libv4lconvert turns into BGR24 that the direct routes do not take.
const quint32 ConvertedFormats[] = {
    V4L2_PIX_FMT_UYVY,    V4L2_PIX_FMT_YVYU,    V4L2_PIX_FMT_NV21,    V4L2_PIX_FMT_YUV420,
    V4L2_PIX_FMT_YVU420,  V4L2_PIX_FMT_RGB24,   V4L2_PIX_FMT_BGR24,   V4L2_PIX_FMT_RGB565,
    V4L2_PIX_FMT_GREY,    V4L2_PIX_FMT_SBGGR8,  V4L2_PIX_FMT_SGBRG8,  V4L2_PIX_FMT_SGRBG8,
    V4L2_PIX_FMT_SRGGB8,
};

struct DirectRoute
{
    quint32 fourcc;
    FrameDecoder::Route route;
    int preference;
};
// Compressed first: at document-camera sizes only MJPEG keeps the frame rate.
const DirectRoute DirectRoutes[] = {
    {V4L2_PIX_FMT_MJPEG, FrameDecoder::Route::Jpeg, 40},
    {V4L2_PIX_FMT_JPEG, FrameDecoder::Route::Jpeg, 39},
    {V4L2_PIX_FMT_YUYV, FrameDecoder::Route::Yuyv, 30},
    {V4L2_PIX_FMT_NV12, FrameDecoder::Route::Nv12, 20},
};
} // namespace

FrameDecoder::Route FrameDecoder::routeFor(quint32 fourcc)
{
    for (const DirectRoute &r : DirectRoutes)
        if (r.fourcc == fourcc)
            return r.route;
    for (quint32 f : ConvertedFormats)
        if (f == fourcc)
            return Route::Convert;
    return Route::None;
}

int FrameDecoder::preference(quint32 fourcc)
{
    for (const DirectRoute &r : DirectRoutes)
        if (r.fourcc == fourcc)
            return r.preference;
    return routeFor(fourcc) == Route::Convert ? 10 : 0;
}

FrameDecoder::FrameDecoder() = default;

FrameDecoder::~FrameDecoder()
{
    if (m_jpeg)
        tjDestroy(m_jpeg);
    if (m_convert)
        v4lconvert_destroy(m_convert);
}

bool FrameDecoder::configure(quint32 fourcc, int width, int height, int bytesPerLine, int sizeImage)
{
    m_route = routeFor(fourcc);
    m_fourcc = fourcc;
    m_width = width;
    m_height = height;
    m_bytesPerLine = bytesPerLine;
    m_sizeImage = sizeImage;
    if (width <= 0 || height <= 0)
        m_route = Route::None;
    switch (m_route) {
    case Route::Jpeg:
        if (!m_jpeg)
            m_jpeg = tjInitDecompress();
        return m_jpeg != nullptr;
    case Route::Yuyv:
        if (m_bytesPerLine < yuyvRowBytes(width))
            m_bytesPerLine = yuyvRowBytes(width);
        m_scratch.resize(width * 4 * StripRows);
        return true;
    case Route::Nv12:
        if (m_bytesPerLine < nv12ChromaRowBytes(width))
            m_bytesPerLine = nv12ChromaRowBytes(width);
        return true;
    case Route::Convert:
        if (!m_convert)
            m_convert = v4lconvert_create_with_dev_ops(-1, nullptr, &NoDeviceOps);
        m_scratch.resize(width * height * 3);
        return m_convert != nullptr;
    case Route::None:
        break;
    }
    return false;
}

bool FrameDecoder::decode(const uchar *src, size_t length, uchar *out)
{
    if (!src || !out)
        return false;
    switch (m_route) {
    case Route::Jpeg:
        return decodeJpeg(src, length, out);
    case Route::Yuyv:
        return decodeYuyv(src, length, out);
    case Route::Nv12:
        return decodeNv12(src, length, out);
    case Route::Convert:
        return decodeConverted(src, length, out);
    case Route::None:
        break;
    }
    return false;
}

// The frame's header reads and names the connected size: a frame of another size would
// not fit the buffer.
bool FrameDecoder::jpegFits(const uchar *src, size_t length)
{
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    const bool header = length >= 4 && length <= 0x7fffffff
                        && tjDecompressHeader3(m_jpeg, src, static_cast<unsigned long>(length), &w, &h,
                                               &subsampling, &colourspace) == 0;
    if (!header) {
        // A header that fails to read leaves TurboJPEG's decompressor half-way into it,
        // and every later frame then fails too: one damaged frame would freeze the
        // picture for good. Start again with a fresh one.
        tjDestroy(m_jpeg);
        m_jpeg = tjInitDecompress();
        return false;
    }
    return m_jpeg && w == m_width && h == m_height;
}

bool FrameDecoder::decodeJpeg(const uchar *src, size_t length, uchar *out)
{
    if (!jpegFits(src, length))
        return false;
    // Rows land bottom-up, three bytes B, G, R a pixel, 4-byte padded: no further pass.
    const int r = tjDecompress2(m_jpeg, src, static_cast<unsigned long>(length), out, m_width,
                                bgrStride(m_width), m_height, TJPF_BGR, TJFLAG_BOTTOMUP | TJFLAG_FASTUPSAMPLE | TJFLAG_FASTDCT);
    return r == 0 || harmlessJpegWarning(src, length);
}

// A warning alone says little: a frame cut short (the USB bus was busy; uvcvideo flags
// short frames only for uncompressed formats) decodes "with a warning" into grey rows,
// and once a warning was given, a fatal error after it reports as a warning too. Only
// stray bytes before a marker leave the picture whole, and only when the frame still
// ends with its end marker; any other warning drops the frame.
bool FrameDecoder::harmlessJpegWarning(const uchar *src, size_t length)
{
    if (tjGetErrorCode(m_jpeg) != TJERR_WARNING)
        return false;
    const char *message = tjGetErrorStr2(m_jpeg);
    return message && std::strstr(message, "extraneous bytes before marker")
           && endsWithEndMarker(src, length);
}

// Some cameras pad a frame with zeros after its end marker.
bool FrameDecoder::endsWithEndMarker(const uchar *src, size_t length)
{
    while (length > 2 && src[length - 1] == 0)
        --length;
    return length >= 2 && src[length - 2] == 0xFF && src[length - 1] == 0xD9;
}

bool FrameDecoder::yuyvFits(size_t length) const
{
    return length >= size_t(m_bytesPerLine) * (m_height - 1) + size_t(yuyvRowBytes(m_width));
}

bool FrameDecoder::nv12Fits(size_t length) const
{
    const size_t lumaBytes = size_t(m_bytesPerLine) * m_height;
    return length >= lumaBytes + size_t(m_bytesPerLine) * ((m_height + 1) / 2 - 1)
                         + size_t(nv12ChromaRowBytes(m_width));
}

bool FrameDecoder::decodeYuyv(const uchar *src, size_t length, uchar *out)
{
    if (!yuyvFits(length))
        return false;
    const int stride = bgrStride(m_width);
    uchar *argb = reinterpret_cast<uchar *>(m_scratch.data());
    // Strip by strip through a small ARGB buffer: YUYV -> ARGB, then ARGB -> BGR24 with
    // the strip's rows turned over into their bottom-up places.
    for (int y0 = 0; y0 < m_height; y0 += StripRows) {
        const int rows = std::min(StripRows, m_height - y0);
        libyuv::YUY2ToARGB(src + size_t(y0) * m_bytesPerLine, m_bytesPerLine, argb, m_width * 4,
                           m_width, rows);
        uchar *dst = out + size_t(m_height - y0 - rows) * stride;
        libyuv::ARGBToRGB24(argb, m_width * 4, dst, stride, m_width, -rows);
    }
    return true;
}

bool FrameDecoder::decodeNv12(const uchar *src, size_t length, uchar *out)
{
    if (!nv12Fits(length))
        return false;
    // A negative height writes the rows from the buffer's end: bottom-up.
    const size_t lumaBytes = size_t(m_bytesPerLine) * m_height;
    libyuv::NV12ToRGB24(src, m_bytesPerLine, src + lumaBytes, m_bytesPerLine, out,
                        bgrStride(m_width), m_width, -m_height);
    return true;
}

bool FrameDecoder::convertUpright(const uchar *src, size_t length)
{
    if (m_sizeImage > 0 && length < size_t(m_sizeImage))
        return false;
    v4l2_format from{};
    from.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    from.fmt.pix.width = m_width;
    from.fmt.pix.height = m_height;
    from.fmt.pix.pixelformat = m_fourcc;
    from.fmt.pix.field = V4L2_FIELD_NONE;
    from.fmt.pix.bytesperline = m_bytesPerLine;
    from.fmt.pix.sizeimage = m_sizeImage > 0 ? m_sizeImage : length;
    v4l2_format to = from;
    to.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    to.fmt.pix.bytesperline = m_width * 3;
    to.fmt.pix.sizeimage = m_width * m_height * 3;
    const int n = v4lconvert_convert(m_convert, &from, &to, const_cast<uchar *>(src), int(length),
                                     reinterpret_cast<uchar *>(m_scratch.data()), m_scratch.size());
    return n >= m_scratch.size();
}

bool FrameDecoder::decodeConverted(const uchar *src, size_t length, uchar *out)
{
    if (!convertUpright(src, length))
        return false;
    // Upright rows -> bottom-up, padded.
    const int stride = bgrStride(m_width);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(out + size_t(m_height - 1 - y) * stride,
                    m_scratch.constData() + size_t(y) * m_width * 3, size_t(m_width) * 3);
    return true;
}

// Each route writes the picture in its final place in one pass: TurboJPEG's colour
// conversion and libyuv's produce the 32-bit pixels themselves, top-down.
bool FrameDecoder::decodeBgra(const uchar *src, size_t length, uchar *out, int bytesPerLine)
{
    if (!src || !out || bytesPerLine < m_width * 4)
        return false;
    switch (m_route) {
    case Route::Jpeg: {
        if (!jpegFits(src, length))
            return false;
        // BGRA rather than BGRX: only BGRA promises the fourth byte 0xFF, which the
        // painted image's format requires.
        const int r = tjDecompress2(m_jpeg, src, static_cast<unsigned long>(length), out, m_width,
                                    bytesPerLine, m_height, TJPF_BGRA, TJFLAG_FASTUPSAMPLE | TJFLAG_FASTDCT);
        return r == 0 || harmlessJpegWarning(src, length);
    }
    case Route::Yuyv:
        return yuyvFits(length)
               && libyuv::YUY2ToARGB(src, m_bytesPerLine, out, bytesPerLine, m_width, m_height) == 0;
    case Route::Nv12:
        return nv12Fits(length)
               && libyuv::NV12ToARGB(src, m_bytesPerLine, src + size_t(m_bytesPerLine) * m_height,
                                     m_bytesPerLine, out, bytesPerLine, m_width, m_height) == 0;
    case Route::Convert:
        return convertUpright(src, length)
               && libyuv::RGB24ToARGB(reinterpret_cast<const uchar *>(m_scratch.constData()), m_width * 3,
                                      out, bytesPerLine, m_width, m_height) == 0;
    case Route::None:
        break;
    }
    return false;
}

} // namespace video
