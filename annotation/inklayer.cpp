#include "inklayer.h"

#include <QGraphicsPixmapItem>
#include <QStyleOptionGraphicsItem>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {
const int MergedGap = 16; // pixels

// Source over for premultiplied pixels, with the raster engine's rounding, so a frame
// under kept ink looks as it did when Qt laid the ink on.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

#ifdef __SSE2__
// Four pixels at once, the same arithmetic as byteMul: d * (255 - sa), rounded, plus s.
inline __m128i sourceOver4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(0x80);
    // 255 - alpha of each pixel, in all four 16-bit lanes of that pixel.
    __m128i ia = _mm_srli_epi32(_mm_xor_si128(s, _mm_set1_epi32(-1)), 24);
    ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
    const __m128i iaLo = _mm_unpacklo_epi32(ia, ia);
    const __m128i iaHi = _mm_unpackhi_epi32(ia, ia);
    auto mul = [&](__m128i x, __m128i a) {
        __m128i t = _mm_mullo_epi16(x, a);
        t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), round);
        return _mm_srli_epi16(t, 8);
    };
    const __m128i lo = mul(_mm_unpacklo_epi8(d, zero), iaLo);
    const __m128i hi = mul(_mm_unpackhi_epi8(d, zero), iaHi);
    return _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
}
#endif

inline void sourceOverTail(quint32 *dst, const quint32 *src, int from, int n)
{
    for (int i = from; i < n; ++i) {
        const quint32 s = src[i];
        dst[i] = s >= 0xff000000u ? s : s + byteMul(dst[i], 255 - (s >> 24));
    }
}

void sourceOverPlain(quint32 *dst, const quint32 *src, int n)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        auto *d = reinterpret_cast<__m128i *>(dst + i);
        // Ink without antialiasing at full opacity is opaque or empty pixel by pixel:
        // then each pixel is either the ink or what is there.
        const __m128i solid = _mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque);
        const __m128i empty = _mm_cmpeq_epi32(s, _mm_setzero_si128());
        const __m128i under = _mm_loadu_si128(d);
        if (_mm_movemask_epi8(_mm_or_si128(solid, empty)) == 0xffff)
            _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, under)));
        else
            _mm_storeu_si128(d, sourceOver4(s, under));
    }
#endif
    sourceOverTail(dst, src, i, n);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Eight pixels at once where the processor has AVX2; the same arithmetic.
__attribute__((target("avx2"))) void sourceOverWide(quint32 *dst, const quint32 *src, int n)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi16(0x80);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        auto *d = reinterpret_cast<__m256i *>(dst + i);
        const __m256i under = _mm256_loadu_si256(d);
        const __m256i solid = _mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque);
        const __m256i empty = _mm256_cmpeq_epi32(s, zero);
        if (_mm256_movemask_epi8(_mm256_or_si256(solid, empty)) == -1) {
            _mm256_storeu_si256(d, _mm256_blendv_epi8(under, s, solid));
            continue;
        }
        __m256i ia = _mm256_srli_epi32(_mm256_xor_si256(s, _mm256_set1_epi32(-1)), 24);
        ia = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(under, zero), _mm256_unpacklo_epi32(ia, ia));
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), round), 8);
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(under, zero), _mm256_unpackhi_epi32(ia, ia));
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), round), 8);
        _mm256_storeu_si256(d, _mm256_add_epi8(s, _mm256_packus_epi16(lo, hi)));
    }
    sourceOverPlain(dst + i, src + i, n - i);
}

using SourceOver = void (*)(quint32 *, const quint32 *, int);
const SourceOver sourceOver = __builtin_cpu_supports("avx2") ? sourceOverWide : sourceOverPlain;
#else
const auto sourceOver = sourceOverPlain;
#endif

// One colour where a run's bits are set, eight pixels a byte.
void paintMaskedPlain(quint32 *dst, const quint8 *mask, int length, quint32 colour)
{
    for (int i = 0; i < length; ++i) {
        if (mask[i >> 3] & (1 << (i & 7)))
            dst[i] = colour;
    }
}

// A run cut by the clip: its pixels from a to b only.
void paintMaskedPart(quint32 *row, const quint8 *mask, int runX, int a, int b, quint32 colour)
{
    for (int x = a; x < b; ++x) {
        const int i = x - runX;
        if (mask[i >> 3] & (1 << (i & 7)))
            row[x] = colour;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) void paintMaskedWide(quint32 *dst, const quint8 *mask, int length, quint32 colour)
{
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i ink = _mm256_set1_epi32(int(colour));
    const int whole = length / 8;
    for (int g = 0; g < whole; ++g) {
        const __m256i lanes = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(mask[g]), bits), bits);
        _mm256_maskstore_epi32(reinterpret_cast<int *>(dst + g * 8), lanes, ink);
    }
    // The row's last few pixels, if the run ends there: never a store past the row.
    paintMaskedPart(dst, mask, 0, whole * 8, length, colour);
}

using PaintMasked = void (*)(quint32 *, const quint8 *, int, quint32);
const PaintMasked paintMasked = __builtin_cpu_supports("avx2") ? paintMaskedWide : paintMaskedPlain;
#else
const auto paintMasked = paintMaskedPlain;
#endif
} // namespace

void InkLayer::update(const QList<QGraphicsItem *> &items, const QTransform &toDevice, const QSize &size,
                      QPainter::RenderHints hints, QWidget *widget)
{
    if (unchanged(items, toDevice, size))
        return;
    const QRect device(QPoint(0, 0), size);
    bool changed = m_composed.size() != size || items.size() != m_order.size();
    QHash<const QGraphicsItem *, Kept> next;
    next.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        QGraphicsItem *item = items.at(i);
        const QTransform t = item->sceneTransform() * toDevice;
        const qreal opacity = item->effectiveOpacity();
        auto found = m_kept.constFind(item);
        Kept kept;
        if (found != m_kept.constEnd() && found->toDevice == t && found->bounds == item->boundingRect()
            && found->content == contentKey(item)) {
            kept = *found;
        } else {
            kept = draw(item, t, hints, widget, device);
            changed = true;
        }
        if (kept.opacity != opacity)
            changed = true;
        kept.opacity = opacity;
        next.insert(item, kept);
        changed = changed || m_order.at(i) != item;
    }
    m_kept.swap(next);
    if (!changed)
        return;
    m_order.clear();
    for (QGraphicsItem *item : items)
        m_order << item;
    compose(items, size);
    collectRuns();
}

bool InkLayer::unchanged(const QList<QGraphicsItem *> &items, const QTransform &toDevice, const QSize &size) const
{
    if (m_composed.size() != size || items.size() != m_order.size())
        return false;
    for (int i = 0; i < items.size(); ++i) {
        const QGraphicsItem *item = items.at(i);
        const auto found = m_kept.constFind(item);
        if (m_order.at(i) != item || found == m_kept.constEnd() || !found->matches(item, toDevice))
            return false;
    }
    return true;
}

bool InkLayer::Kept::matches(const QGraphicsItem *item, const QTransform &viewToDevice) const
{
    return toDevice == item->sceneTransform() * viewToDevice && bounds == item->boundingRect()
           && content == contentKey(item) && opacity == item->effectiveOpacity();
}

qint64 InkLayer::contentKey(const QGraphicsItem *item)
{
    // A finished stroke never changes; the eraser's layer changes its pixmap.
    if (auto *pixmap = dynamic_cast<const QGraphicsPixmapItem *>(item))
        return pixmap->pixmap().cacheKey();
    return 0;
}

InkLayer::Kept InkLayer::draw(QGraphicsItem *item, const QTransform &toDevice, QPainter::RenderHints hints,
                              QWidget *widget, const QRect &device)
{
    Kept kept;
    kept.toDevice = toDevice;
    kept.bounds = item->boundingRect();
    kept.content = contentKey(item);
    // A pixel of margin for antialiased edges; only what the device shows is kept.
    const QRect area = toDevice.mapRect(kept.bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & device;
    if (area.isEmpty())
        return kept;
    kept.at = area.topLeft();
    kept.pixels = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    kept.pixels.fill(0);
    QPainter painter(&kept.pixels);
    painter.setRenderHints(hints);
    painter.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
    QStyleOptionGraphicsItem option;
    option.state = QStyle::State_None;
    option.rect = kept.bounds.toAlignedRect();
    option.exposedRect = kept.bounds;
    item->paint(&painter, &option, widget);
    return kept;
}

void InkLayer::compose(const QList<QGraphicsItem *> &items, const QSize &size)
{
    if (m_composed.size() != size)
        m_composed = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_composed.fill(0);
    QPainter painter(&m_composed);
    for (QGraphicsItem *item : items) {
        const Kept &kept = m_kept[item];
        if (kept.pixels.isNull())
            continue;
        painter.setOpacity(kept.opacity);
        painter.drawImage(kept.at, kept.pixels);
    }
}

void InkLayer::collectRuns()
{
    m_pixels.clear();
    m_masks.clear();
    m_runs.clear();
    const int h = m_composed.height();
    m_rowStart.assign(size_t(h) + 1, 0);
    std::vector<Span> spans;
    for (int y = 0; y < h; ++y) {
        m_rowStart[size_t(y)] = int(m_runs.size());
        const auto *line = reinterpret_cast<const quint32 *>(m_composed.constScanLine(y));
        inkedSpans(line, m_composed.width(), &spans);
        for (const Span &span : spans)
            keep(line + span.x, span.x, span.length);
    }
    m_rowStart[size_t(h)] = int(m_runs.size());
}

void InkLayer::inkedSpans(const quint32 *line, int w, std::vector<Span> *spans)
{
    spans->clear();
    int x = 0;
    while (x < w) {
        while (x < w && line[x] == 0)
            ++x;
        const int start = x;
        while (x < w && line[x] != 0)
            ++x;
        if (x == start)
            continue;
        // Short gaps go into the span: blending a few transparent pixels costs less than
        // starting another run.
        const bool merged = !spans->empty() && start - (spans->back().x + spans->back().length) <= MergedGap;
        const int from = merged ? spans->back().x : start;
        // Whole groups of eight where the row allows: the blend takes eight at a time.
        x = qMin(w, from + (x - from + 7) / 8 * 8);
        if (merged)
            spans->back().length = x - from;
        else
            spans->push_back({start, x - start});
    }
}

void InkLayer::keep(const quint32 *pixels, int x, int length)
{
    // Ink drawn without antialiasing at full opacity is one colour where there is any:
    // a group of eight such pixels is kept as that colour and a bit a pixel, a sliver of
    // the pixels' bytes. Groups of anything else keep their pixels. Neighbouring groups
    // of the same kind share a run; empty groups join the run they are in.
    Run *run = nullptr;
    for (int g = 0; g < length; g += 8) {
        const int n = qMin(8, length - g);
        const quint32 colour = groupColour(pixels + g, n);
        if (colour == Empty && run) {
            extend(run, pixels + g, n);
            continue;
        }
        const bool solid = colour != Mixed && colour != Empty;
        if (!run || (solid ? run->colour != colour : run->colour != 0)) {
            m_runs.push_back({x + g, 0, int(solid ? m_masks.size() : m_pixels.size()), solid ? colour : 0});
            run = &m_runs.back();
        }
        extend(run, pixels + g, n);
    }
}

quint32 InkLayer::groupColour(const quint32 *pixels, int n)
{
    quint32 colour = Empty;
    for (int i = 0; i < n; ++i) {
        const quint32 p = pixels[i];
        if (p == 0)
            continue;
        if (p < 0xff000000u || (colour != Empty && p != colour))
            return Mixed;
        colour = p;
    }
    return colour;
}

void InkLayer::extend(Run *run, const quint32 *pixels, int n)
{
    run->length += n;
    if (!run->colour) {
        m_pixels.insert(m_pixels.end(), pixels, pixels + n);
        return;
    }
    quint8 bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= quint8((pixels[i] != 0) << i);
    m_masks.push_back(bits);
}

void InkLayer::blendRow(int y, quint32 *row, int x0, int x1) const
{
    if (y < 0 || size_t(y) + 1 >= m_rowStart.size())
        return;
    const int end = m_rowStart[size_t(y) + 1];
    for (int r = m_rowStart[size_t(y)]; r < end; ++r) {
        const Run &run = m_runs[size_t(r)];
        const int a = qMax(run.x, x0);
        const int b = qMin(run.x + run.length, x1);
        if (a >= b)
            continue;
        if (!run.colour)
            sourceOver(row + a, &m_pixels[size_t(run.offset + a - run.x)], b - a);
        else if (a == run.x && b == run.x + run.length)
            paintMasked(row + a, &m_masks[size_t(run.offset)], run.length, run.colour);
        else
            paintMaskedPart(row, &m_masks[size_t(run.offset)], run.x, a, b, run.colour);
    }
}
