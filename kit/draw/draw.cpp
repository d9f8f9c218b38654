// The 640 x 640 frame and its drawing: clear, boxes, triangles, lines, blend, brightness, clip.
//
// Exact semantics (integer arithmetic throughout, so every machine gives the same pixels):
//  - Brightness v per channel: a source channel c becomes c' = c * v / 255 (truncating).
//  - Plain shapes (box, triangle, line; a coverage mask at full coverage):
//      blend none:        dst = c'
//      alpha, amount A:   dst = (c' * A + dst * (255 - A)) / 255
//      additive, amount A: dst = min(255, dst + c' * A / 255)
//  - Images and coverage masks carry a per-pixel alpha a. Effective alpha e = a in blend
//    none, e = a * A / 255 in alpha and additive. None and alpha:
//    dst = (c' * e + dst * (255 - e)) / 255 (a = 255 in blend none replaces exactly);
//    additive: dst = min(255, dst + c' * e / 255).
//  - Boxes are half-open: x1 <= x < x2, y1 <= y < y2.
//  - Triangles: pixel (x, y) is filled when its centre (x + 0.5, y + 0.5) lies inside;
//    a centre exactly on an edge belongs to the triangle whose inside lies to the edge's
//    right (x growing), or below it for a horizontal edge, so triangles sharing an edge
//    neither overlap nor leave a gap. Degenerate triangles draw nothing.
//  - Lines of thickness t: the rectangle P1 +- (t/2)n, P2 +- (t/2)n (n the unit normal),
//    filled by the same centre rule; zero length or t <= 0 draws nothing. Thickness is
//    capped at 65536, far beyond any visible difference.
//  - Everything honours the clip rectangle (half-open, clamped to the frame); KitClearFrame
//    alone ignores it. Coordinates are combined in 64 or 128 bits, so any int is safe.
//  - The frame's pixels are 0xFFRRGGBB: alpha is always 255.
// The row kernels below use SSE2 where available. Division by 255 is done as
// (x + 1 + (x >> 8)) >> 8 or ((x + 1) * 257) >> 16, both exact for every x up to
// 255 * 255 (checked exhaustively), the largest value any formula here divides.
#include <algorithm>
#include <utility>
#include <climits>
#include <cmath>
#include <cstring>

#include "kit/draw/blend.h"
#include "kit/draw/draw_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/kit.h"

#if defined(__SSE2__) && !defined(QUORENTA_NO_SIMD)
#include <emmintrin.h>
#define KIT_SSE2 1
#endif

namespace kit {

namespace {

constexpr int kSize = KIT_FRAME_SIZE;

// Two frames that change places at every clear: the one being drawn, and the one shown
// before it, which a dialog draws over and which costs nothing to keep.
alignas(64) std::uint32_t gFrames[2][kSize * kSize];
std::uint32_t* gFrame = gFrames[0];
std::uint32_t* gLastFrame = gFrames[1];
DrawState gState;

struct FrameInit {
    FrameInit()
    {
        std::fill(gFrames[0], gFrames[0] + kSize * kSize, 0xFFFFFFFFu);
        std::fill(gFrames[1], gFrames[1] + kSize * kSize, 0xFFFFFFFFu);
    }
} gFrameInit;

inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The amount that applies to shapes and to each pixel's alpha: blend none acts as alpha at 255.
inline int EffectiveAmount() { return gState.mode == KIT_BLEND_NONE ? 255 : gState.amount; }

// (s * e + d * (255 - e)) / 255 on each colour channel; alpha 255.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d, std::uint32_t e)
{
    const std::uint32_t f = 255 - e;
    std::uint32_t rb = (s & 0xFF00FF) * e + (d & 0xFF00FF) * f;  // two 16-bit lanes
    rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    const std::uint32_t g = Div255(((s >> 8) & 0xFF) * e + ((d >> 8) & 0xFF) * f);
    return 0xFF000000u | rb | (g << 8);
}

// s * e / 255 on each colour channel.
inline std::uint32_t ScalePixel(std::uint32_t s, std::uint32_t e)
{
    std::uint32_t rb = (s & 0xFF00FF) * e;
    rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    const std::uint32_t g = Div255(((s >> 8) & 0xFF) * e);
    return rb | (g << 8);
}

// min(255, d + t) on each colour channel; alpha 255.
inline std::uint32_t AddPixel(std::uint32_t d, std::uint32_t t)
{
    std::uint32_t r = ((d >> 16) & 0xFF) + ((t >> 16) & 0xFF);
    std::uint32_t g = ((d >> 8) & 0xFF) + ((t >> 8) & 0xFF);
    std::uint32_t b = (d & 0xFF) + (t & 0xFF);
    r = r > 255 ? 255 : r;
    g = g > 255 ? 255 : g;
    b = b > 255 ? 255 : b;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

#if KIT_SSE2
// x / 255 on 16-bit lanes as ((x + 1) * 257) >> 16, exact for every x up to 65025.
inline __m128i Div255x8(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// Four pixels: (s * e + d * (255 - e)) / 255 with e given per 16-bit lane.
inline __m128i Blend4(__m128i s, __m128i d, __m128i eLo, __m128i eHi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i lo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), eLo),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero),
                                                              _mm_sub_epi16(full, eLo))));
    const __m128i hi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), eHi),
                                              _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero),
                                                              _mm_sub_epi16(full, eHi))));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Four pixels: s * e / 255 with e given per 16-bit lane.
inline __m128i Scale4(__m128i s, __m128i eLo, __m128i eHi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), eLo));
    const __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), eHi));
    return _mm_packus_epi16(lo, hi);
}
#endif

}  // namespace

// ---- row kernels --------------------------------------------------------------

void SpanSolid(std::uint32_t* dst, int n, std::uint32_t colour)
{
    if (n <= 0) return;
    const std::uint32_t amount = static_cast<std::uint32_t>(EffectiveAmount());
    colour |= 0xFF000000u;
    if (gState.mode == KIT_BLEND_ADD) {
        const std::uint32_t t = ScalePixel(colour, amount);
        if ((t & 0xFFFFFF) == 0) return;
        int i = 0;
#if KIT_SSE2
        const __m128i tv = _mm_set1_epi32(static_cast<int>(t));
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), tv));
        }
#endif
        for (; i < n; ++i) dst[i] = AddPixel(dst[i], t);
        return;
    }
    if (amount == 255) {
        int i = 0;
#if KIT_SSE2
        const __m128i cv = _mm_set1_epi32(static_cast<int>(colour));
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), cv);
#endif
        for (; i < n; ++i) dst[i] = colour;
        return;
    }
    if (amount == 0) return;
    int i = 0;
#if KIT_SSE2
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i cv = _mm_set1_epi32(static_cast<int>(colour));
        const __m128i e = _mm_set1_epi16(static_cast<short>(amount));
        const __m128i f = _mm_set1_epi16(static_cast<short>(255 - amount));
        const __m128i ce = _mm_mullo_epi16(_mm_unpacklo_epi8(cv, zero), e);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            const __m128i d = _mm_loadu_si128(p);
            const __m128i lo = Div255x8(_mm_add_epi16(ce, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), f)));
            const __m128i hi = Div255x8(_mm_add_epi16(ce, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), f)));
            _mm_storeu_si128(p, _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
        }
    }
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(colour, dst[i], amount);
}

void SpanOpaque(std::uint32_t* dst, const std::uint32_t* src, int n)
{
    if (n <= 0) return;
    const std::uint32_t amount = static_cast<std::uint32_t>(EffectiveAmount());
    if (amount == 0) return;
    if (gState.mode == KIT_BLEND_ADD) {
        int i = 0;
#if KIT_SSE2
        if (amount == 255) {
            for (; i + 4 <= n; i += 4) {
                __m128i* p = reinterpret_cast<__m128i*>(dst + i);
                const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
                _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), s));
            }
        } else {
            const __m128i e = _mm_set1_epi16(static_cast<short>(amount));
            for (; i + 4 <= n; i += 4) {
                __m128i* p = reinterpret_cast<__m128i*>(dst + i);
                const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
                _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), Scale4(s, e, e)));
            }
        }
#endif
        for (; i < n; ++i) dst[i] = AddPixel(dst[i], ScalePixel(src[i], amount));
        return;
    }
    if (amount == 255) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
        return;
    }
    int i = 0;
#if KIT_SSE2
    const __m128i e = _mm_set1_epi16(static_cast<short>(amount));
    for (; i + 4 <= n; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(p, Blend4(s, _mm_loadu_si128(p), e, e));
    }
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i], amount);
}

void SpanAlpha(std::uint32_t* dst, const std::uint32_t* src, int n)
{
    if (n <= 0) return;
    const std::uint32_t amount = static_cast<std::uint32_t>(EffectiveAmount());
    if (amount == 0) return;
    const bool add = gState.mode == KIT_BLEND_ADD;
    int i = 0;
#if KIT_SSE2
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i av = _mm_set1_epi16(static_cast<short>(amount));
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i a = _mm_and_si128(s, opaque);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            if (!add && amount == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
                _mm_storeu_si128(p, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(p);
            __m128i eLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi8(s, zero), 0xFF), 0xFF);
            __m128i eHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi8(s, zero), 0xFF), 0xFF);
            if (amount != 255) {
                eLo = Div255x8(_mm_mullo_epi16(eLo, av));
                eHi = Div255x8(_mm_mullo_epi16(eHi, av));
            }
            if (add) {
                _mm_storeu_si128(p, _mm_adds_epu8(d, Scale4(s, eLo, eHi)));
            } else {
                _mm_storeu_si128(p, Blend4(s, d, eLo, eHi));
            }
        }
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t s = src[i];
        std::uint32_t e = s >> 24;
        if (amount != 255) e = Div255(e * amount);
        if (e == 0) continue;
        if (add) {
            dst[i] = AddPixel(dst[i], ScalePixel(s, e));
        } else {
            dst[i] = e == 255 ? (s | 0xFF000000u) : BlendPixel(s, dst[i], e);
        }
    }
}

void ScaleChannels(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, int vr, int vg, int vb)
{
    std::size_t i = 0;
#if KIT_SSE2
    const __m128i v = _mm_setr_epi16(static_cast<short>(vb), static_cast<short>(vg), static_cast<short>(vr), 255,
                                     static_cast<short>(vb), static_cast<short>(vg), static_cast<short>(vr), 255);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Scale4(s, v, v));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t p = src[i];
        dst[i] = (p & 0xFF000000u) | ((((p >> 16) & 0xFF) * static_cast<std::uint32_t>(vr) / 255) << 16) |
                 ((((p >> 8) & 0xFF) * static_cast<std::uint32_t>(vg) / 255) << 8) |
                 ((p & 0xFF) * static_cast<std::uint32_t>(vb) / 255);
    }
}

// ---- state ----------------------------------------------------------------------

const DrawState& CurrentDrawState() { return gState; }

bool FullBrightness() { return gState.brightR == 255 && gState.brightG == 255 && gState.brightB == 255; }

std::uint32_t ApplyBrightness(std::uint32_t argb)
{
    if (FullBrightness()) return argb;
    const std::uint32_t r = ((argb >> 16) & 0xFF) * static_cast<std::uint32_t>(gState.brightR) / 255;
    const std::uint32_t g = ((argb >> 8) & 0xFF) * static_cast<std::uint32_t>(gState.brightG) / 255;
    const std::uint32_t b = (argb & 0xFF) * static_cast<std::uint32_t>(gState.brightB) / 255;
    return (argb & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

std::uint32_t* FramePixels() { return gFrame; }

void TouchFramePages()
{
    // A write per page brings it in; each pixel keeps its value.
    constexpr std::size_t kStep = 4096 / sizeof(std::uint32_t);
    volatile std::uint32_t* pixels = &gFrames[0][0];
    for (std::size_t i = 0; i < 2 * std::size_t{kSize} * kSize; i += kStep) pixels[i] = pixels[i];
}
// While calls are recorded, the frame itself still holds what was shown last.
const std::uint32_t* LastFramePixels() { return TrackingChanges() ? gFrame : gLastFrame; }
void SetDrawState(const DrawState& state) { gState = state; }

void FillFrame(KitColour colour)
{
    std::fill(gFrame, gFrame + kSize * kSize, (colour & 0xFFFFFF) | 0xFF000000u);
}

void ResetDrawState()
{
    gState = DrawState{};
    FillFrame(0xFFFFFF);
    ForgetFrameChanges();
}

void DrawCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch,
                  KitColour colour)
{
    if (coverage == nullptr || w <= 0 || h <= 0) return;
    const long long x0 = std::max<long long>(x, gState.clipX1);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, gState.clipX2);
    const long long y0 = std::max<long long>(y, gState.clipY1);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, gState.clipY2);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t c = ApplyBrightness(colour) & 0xFFFFFF;
    std::uint32_t row[kSize];
    const int n = static_cast<int>(x1 - x0);
    for (long long py = y0; py < y1; ++py) {
        const std::uint8_t* cov = coverage + (py - y) * static_cast<long long>(pitch) + (x0 - x);
        bool any = false;
        for (int i = 0; i < n; ++i) {
            row[i] = (static_cast<std::uint32_t>(cov[i]) << 24) | c;
            any = any || cov[i] != 0;
        }
        if (any) SpanAlpha(gFrame + py * kSize + x0, row, n);
    }
}

// ---- convex shapes by half-planes ---------------------------------------------

namespace {

using Wide = __int128;

// a * x + b * y + c >= 0 over pixel indices (the centre rule is folded into a, b, c).
struct HalfPlane {
    long long a;
    long long b;
    Wide c;
};

// Centres exactly on the boundary count when the inside lies towards +x, or towards +y
// for a boundary parallel to the x axis; elsewhere the test becomes strict.
void ApplyTieRule(HalfPlane* plane)
{
    if (!(plane->a > 0 || (plane->a == 0 && plane->b > 0))) plane->c -= 1;
}

Wide FloorDiv(Wide n, long long d)  // d > 0
{
    if (n >= LLONG_MIN && n <= LLONG_MAX) {
        const long long m = static_cast<long long>(n);
        long long q = m / d;
        if (m % d != 0 && m < 0) --q;
        return q;
    }
    Wide q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}

Wide CeilDiv(Wide n, long long d) { return -FloorDiv(-n, d); }

// Fills every pixel of rows [yFrom, yTo) whose indices satisfy all the half-planes.
void FillConvex(const HalfPlane* planes, int count, long long yFrom, long long yTo,
                std::uint32_t colour)
{
    yFrom = std::max<long long>(yFrom, gState.clipY1);
    yTo = std::min<long long>(yTo, gState.clipY2);
    for (long long y = yFrom; y < yTo; ++y) {
        Wide lo = gState.clipX1;
        Wide hi = static_cast<Wide>(gState.clipX2) - 1;
        for (int k = 0; k < count && lo <= hi; ++k) {
            const HalfPlane& p = planes[k];
            const Wide r = static_cast<Wide>(p.b) * y + p.c;
            if (p.a == 0) {
                if (r < 0) hi = lo - 1;
            } else if (p.a > 0) {
                lo = std::max(lo, CeilDiv(-r, p.a));
            } else {
                hi = std::min(hi, FloorDiv(r, -p.a));
            }
        }
        if (lo <= hi) {
            SpanSolid(gFrame + y * kSize + static_cast<long long>(lo), static_cast<int>(hi - lo + 1),
                      colour);
        }
    }
}

// The doubled-coordinate edge function of A -> B at pixel centres:
// (Bx - Ax) * (2y + 1 - 2Ay) - (By - Ay) * (2x + 1 - 2Ax).
HalfPlane EdgePlane(long long ax, long long ay, long long bx, long long by)
{
    const long long dx = bx - ax;
    const long long dy = by - ay;
    return HalfPlane{-2 * dy, 2 * dx,
                     static_cast<Wide>(dx) * (1 - 2 * ay) - static_cast<Wide>(dy) * (1 - 2 * ax)};
}

void FillTriangle(long long x1, long long y1, long long x2, long long y2, long long x3, long long y3,
                  std::uint32_t colour)
{
    const Wide area = static_cast<Wide>(x2 - x1) * (y3 - y1) - static_cast<Wide>(y2 - y1) * (x3 - x1);
    if (area == 0) return;
    if (area < 0) {
        std::swap(x2, x3);
        std::swap(y2, y3);
    }
    HalfPlane planes[3] = {EdgePlane(x1, y1, x2, y2), EdgePlane(x2, y2, x3, y3),
                           EdgePlane(x3, y3, x1, y1)};
    for (HalfPlane& p : planes) ApplyTieRule(&p);
    const long long yMin = std::min({y1, y2, y3});
    const long long yMax = std::max({y1, y2, y3});
    FillConvex(planes, 3, yMin, yMax, colour);
}

Wide IntegerSqrt(Wide k)  // k >= 0, k < 2^100
{
    Wide s = static_cast<Wide>(std::sqrt(static_cast<double>(k)));
    while (s > 0 && s * s > k) --s;
    while ((s + 1) * (s + 1) <= k) ++s;
    return s;
}

void FillLine(long long x1, long long y1, long long x2, long long y2, long long width,
              std::uint32_t colour)
{
    const long long dx = x2 - x1;
    const long long dy = y2 - y1;
    if ((dx == 0 && dy == 0) || width <= 0) return;
    width = std::min<long long>(width, 65536);
    const Wide length2 = static_cast<Wide>(dx) * dx + static_cast<Wide>(dy) * dy;
    // X = 2 cross(d, c - P1) and Y = 2 dot(d, c - P1) at the centre c; inside when
    // |X| <= width * |d| and 0 <= Y <= 2 |d|^2.
    const HalfPlane cross = EdgePlane(x1, y1, x2, y2);
    const HalfPlane dot{2 * dx, 2 * dy,
                        static_cast<Wide>(dx) * (1 - 2 * x1) + static_cast<Wide>(dy) * (1 - 2 * y1)};
    const Wide limit2 = static_cast<Wide>(width) * width * length2;
    const Wide limit = IntegerSqrt(limit2);
    const bool exact = limit * limit == limit2;  // only then can a centre lie on a long side
    HalfPlane planes[4] = {
        {-cross.a, -cross.b, limit - cross.c},
        {cross.a, cross.b, cross.c + limit},
        dot,
        {-dot.a, -dot.b, 2 * length2 - dot.c},
    };
    if (exact) {
        ApplyTieRule(&planes[0]);
        ApplyTieRule(&planes[1]);
    }
    ApplyTieRule(&planes[2]);
    ApplyTieRule(&planes[3]);
    const long long half = width / 2 + 2;
    FillConvex(planes, 4, std::min(y1, y2) - half, std::max(y1, y2) + half, colour);
}

}  // namespace

}  // namespace kit

using kit::gFrame;
using kit::gState;

KitColour KitRGB(int r, int g, int b)
{
    return (static_cast<KitColour>(r & 0xFF) << 16) | (static_cast<KitColour>(g & 0xFF) << 8) |
           static_cast<KitColour>(b & 0xFF);
}

int KitClearColour(int r, int g, int b)
{
    gState.clearColour = KitRGB(r, g, b);
    return 0;
}

int KitClearFrame()
{
    if (kit::Recording()) {
        // The frame keeps what was presented until the present draws the changes.
        kit::RecordDraw(kit::DrawKind::Clear, {}, gState.clearColour, -1, nullptr,
                        kit::FrameRect{0, 0, kit::kSize, kit::kSize});
        return 0;
    }
    std::swap(kit::gFrame, kit::gLastFrame);
    kit::FillFrame(gState.clearColour);
    return 0;
}

namespace kit {

FrameRect ClippedBounds(long long x0, long long y0, long long x1, long long y1)
{
    x0 = std::max<long long>(x0, gState.clipX1);
    y0 = std::max<long long>(y0, gState.clipY1);
    x1 = std::min<long long>(x1, gState.clipX2);
    y1 = std::min<long long>(y1, gState.clipY2);
    if (x0 >= x1 || y0 >= y1) return FrameRect{};
    return FrameRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

namespace {

// Every pixel centre a shape through these points reaches lies within `margin` of their box.
FrameRect PointsBounds(std::initializer_list<long long> xs, std::initializer_list<long long> ys, long long margin)
{
    return ClippedBounds(std::min(xs) - margin, std::min(ys) - margin, std::max(xs) + margin + 1,
                         std::max(ys) + margin + 1);
}

void DrawBox(int x1, int y1, int x2, int y2, KitColour colour, int filled)
{
    const std::uint32_t c = ApplyBrightness(colour & 0xFFFFFF);
    auto fill = [c](long long left, long long top, long long right, long long bottom) {
        left = std::max<long long>(left, gState.clipX1);
        top = std::max<long long>(top, gState.clipY1);
        right = std::min<long long>(right, gState.clipX2);
        bottom = std::min<long long>(bottom, gState.clipY2);
        if (left >= right || top >= bottom) return;
        for (long long y = top; y < bottom; ++y) SpanSolid(gFrame + y * kSize + left, static_cast<int>(right - left), c);
    };
    if (filled) {
        fill(x1, y1, x2, y2);
        return;
    }
    // Outline: the border pixels of the half-open box, each once.
    const long long l = x1, t = y1, r = x2, b = y2;
    if (l >= r || t >= b) return;
    fill(l, t, r, t + 1);
    if (b - 1 > t) fill(l, b - 1, r, b);
    if (b - t > 2) {
        fill(l, t + 1, l + 1, b - 1);
        if (r - 1 > l) fill(r - 1, t + 1, r, b - 1);
    }
}

void DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColour colour, int filled)
{
    const std::uint32_t c = ApplyBrightness(colour & 0xFFFFFF);
    if (filled) {
        FillTriangle(x1, y1, x2, y2, x3, y3, c);
    } else {
        FillLine(x1, y1, x2, y2, 1, c);
        FillLine(x2, y2, x3, y3, 1, c);
        FillLine(x3, y3, x1, y1, 1, c);
    }
}

void DrawLine(int x1, int y1, int x2, int y2, KitColour colour, int thickness)
{
    FillLine(x1, y1, x2, y2, thickness, ApplyBrightness(colour & 0xFFFFFF));
}

}  // namespace

void DrawRecorded(DrawKind kind, const DrawArgs& a, std::uint32_t colour, const void* resource, std::string_view text,
                  FrameRect area)
{
    switch (kind) {
    case DrawKind::Clear: {
        const std::uint32_t c = (colour & 0xFFFFFF) | 0xFF000000u;
        for (int y = area.y; y < area.y + area.h; ++y) std::fill_n(gFrame + y * kSize + area.x, area.w, c);
        break;
    }
    case DrawKind::Box: DrawBox(a[0], a[1], a[2], a[3], colour, a[4]); break;
    case DrawKind::Triangle: DrawTriangle(a[0], a[1], a[2], a[3], a[4], a[5], colour, a[6]); break;
    case DrawKind::Line: DrawLine(a[0], a[1], a[2], a[3], colour, a[4]); break;
    case DrawKind::Image: DrawImageAt(resource, a[0], a[1]); break;
    case DrawKind::ImageStretched: DrawImageStretchedAt(resource, a[0], a[1], a[2], a[3]); break;
    case DrawKind::Text: DrawTextAt(resource, a[0], a[1], text, colour); break;
    }
}

}  // namespace kit

int KitBox(int x1, int y1, int x2, int y2, KitColour colour, int filled)
{
    if (kit::Recording()) {
        kit::RecordDraw(kit::DrawKind::Box, {x1, y1, x2, y2, filled ? 1 : 0, 0, 0}, colour, -1, nullptr,
                        kit::ClippedBounds(x1, y1, x2, y2));
        return 0;
    }
    kit::DrawBox(x1, y1, x2, y2, colour, filled);
    return 0;
}

int KitTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColour colour, int filled)
{
    if (kit::Recording()) {
        kit::RecordDraw(kit::DrawKind::Triangle, {x1, y1, x2, y2, x3, y3, filled ? 1 : 0}, colour, -1, nullptr,
                        kit::PointsBounds({x1, x2, x3}, {y1, y2, y3}, 2));
        return 0;
    }
    kit::DrawTriangle(x1, y1, x2, y2, x3, y3, colour, filled);
    return 0;
}

int KitLine(int x1, int y1, int x2, int y2, KitColour colour, int thickness)
{
    if (kit::Recording()) {
        if (thickness <= 0 || (x1 == x2 && y1 == y2)) return 0;
        const long long half = std::min(thickness, 65536) / 2 + 2;
        kit::RecordDraw(kit::DrawKind::Line, {x1, y1, x2, y2, thickness, 0, 0}, colour, -1, nullptr,
                        kit::PointsBounds({x1, x2}, {y1, y2}, half));
        return 0;
    }
    kit::DrawLine(x1, y1, x2, y2, colour, thickness);
    return 0;
}

int KitBlend(int mode, int amount)
{
    if (mode != KIT_BLEND_NONE && mode != KIT_BLEND_ALPHA && mode != KIT_BLEND_ADD) return -1;
    gState.mode = mode;
    gState.amount = std::clamp(amount, 0, 255);
    return 0;
}

int KitBrightness(int r, int g, int b)
{
    gState.brightR = std::clamp(r, 0, 255);
    gState.brightG = std::clamp(g, 0, 255);
    gState.brightB = std::clamp(b, 0, 255);
    return 0;
}

int KitClipRect(int x1, int y1, int x2, int y2)
{
    gState.clipX1 = std::clamp(x1, 0, kit::kSize);
    gState.clipY1 = std::clamp(y1, 0, kit::kSize);
    gState.clipX2 = std::clamp(x2, gState.clipX1, kit::kSize);
    gState.clipY2 = std::clamp(y2, gState.clipY1, kit::kSize);
    return 0;
}
