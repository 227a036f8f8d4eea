#include "inkblend.h"

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {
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
// Asked while statics are set up: the processor's description may not be read yet.
// TOLVANE_NO_AVX2 keeps to SSE2 (the tests run both).
bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && !qEnvironmentVariableIsSet("TOLVANE_NO_AVX2");
}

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
const SourceOver sourceOverBest = hasAvx2() ? sourceOverWide : sourceOverPlain;
#else
const auto sourceOverBest = sourceOverPlain;
#endif

// One colour where a run's bits are set, eight pixels a byte, for the run's pixels from
// a to b (a run cut by the clip, or whole).
void paintPart(quint32 *row, const quint8 *mask, int runX, int a, int b, quint32 colour)
{
    for (int x = a; x < b; ++x) {
        const int i = x - runX;
        if (mask[i >> 3] & (1 << (i & 7)))
            row[x] = colour;
    }
}

void paintMaskedPlain(quint32 *dst, const quint8 *mask, int length, quint32 colour)
{
    paintPart(dst, mask, 0, 0, length, colour);
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) void paintMaskedWide(quint32 *dst, const quint8 *mask, int length, quint32 colour)
{
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i ink = _mm256_set1_epi32(int(colour));
    const int whole = length / 8;
    for (int g = 0; g < whole; ++g) {
        const __m256i lanes = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(mask[g]), bits), bits);
        // A blend rather than a masked store: as fast here, and masked stores are slow on
        // some processors.
        auto *d = reinterpret_cast<__m256i *>(dst + g * 8);
        _mm256_storeu_si256(d, _mm256_blendv_epi8(_mm256_loadu_si256(d), ink, lanes));
    }
    // The row's last few pixels, if the run ends there: never a store past the row.
    paintPart(dst, mask, 0, whole * 8, length, colour);
}

using PaintMasked = void (*)(quint32 *, const quint8 *, int, quint32);
const PaintMasked paintMaskedBest = hasAvx2() ? paintMaskedWide : paintMaskedPlain;
#else
const auto paintMaskedBest = paintMaskedPlain;
#endif
} // namespace

void InkBlend::sourceOver(quint32 *dst, const quint32 *src, int n)
{
    sourceOverBest(dst, src, n);
}

void InkBlend::paintMasked(quint32 *dst, const quint8 *mask, int length, quint32 colour)
{
    paintMaskedBest(dst, mask, length, colour);
}

void InkBlend::paintMaskedPart(quint32 *row, const quint8 *mask, int runX, int a, int b, quint32 colour)
{
    paintPart(row, mask, runX, a, b, colour);
}
