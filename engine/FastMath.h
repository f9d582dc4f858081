#pragma once

#include "engine/InstructionSet.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #define QUORVELLE_HAS_SSE2 1
 #include <emmintrin.h>
#else
 #define QUORVELLE_HAS_SSE2 0
#endif

/** Sine of x (radians) by a branch-free range reduction and an odd polynomial, within about
    3e-4 of the true sine. Cheap enough for the additive oscillator's fifteen terms per sample.
    Meant for |x| well below 2^31 * pi; the oscillators pass at most 15 * 2 * pi.
*/
inline double fastSine (double x) noexcept
{
    // Adding 1.5 * 2^52 pushes the fraction out of the mantissa, so the low word of the sum is
    // x / pi rounded to the nearest integer (ties to even) with no conversion instruction.
    const double shifted = x * 0.3183098861837907 + 6755399441055744.0;
    std::int64_t bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    const auto n = (std::int32_t) (std::uint32_t) (std::uint64_t) bits;

    const double r = x - (double) n * 3.141592653589793;
    const double r2 = r * r;
    const double s = r * (0.9996919862959676 + r2 * (-0.1652891139701474 + r2 * 0.0073524681968701175));

    return (n & 1) != 0 ? -s : s;
}

#if QUORVELLE_HAS_SSE2
/** fastSine of both lanes of x, bit for bit what two calls of the scalar fastSine return: the
    same operations in the same order, two at a time.
*/
inline __m128d fastSine (__m128d x) noexcept
{
    const __m128d shifted = _mm_add_pd (_mm_mul_pd (x, _mm_set1_pd (0.3183098861837907)),
                                        _mm_set1_pd (6755399441055744.0));
    const __m128i bits = _mm_castpd_si128 (shifted);

    // The low words of the two lanes, side by side, are the two half-turn counts.
    const __m128d n = _mm_cvtepi32_pd (_mm_shuffle_epi32 (bits, _MM_SHUFFLE (3, 1, 2, 0)));

    const __m128d r = _mm_sub_pd (x, _mm_mul_pd (n, _mm_set1_pd (3.141592653589793)));
    const __m128d r2 = _mm_mul_pd (r, r);
    const __m128d inner = _mm_add_pd (_mm_set1_pd (-0.1652891139701474),
                                      _mm_mul_pd (r2, _mm_set1_pd (0.0073524681968701175)));
    const __m128d s = _mm_mul_pd (r, _mm_add_pd (_mm_set1_pd (0.9996919862959676), _mm_mul_pd (r2, inner)));

    // An odd count flips the sign: its lowest bit, moved up to the sign bit.
    return _mm_xor_pd (s, _mm_castsi128_pd (_mm_slli_epi64 (bits, 63)));
}
#endif

#if QUORVELLE_HAS_AVX2_PATH
 #include <immintrin.h>

/** fastSine of the four lanes of x, bit for bit what four calls of the scalar fastSine return.
    The half-turn count is taken as the shifted sum less the shift, which is exactly the integer
    that the scalar form reads from the sum's low word. Call it only where
    InstructionSet::avx2Active(). */
QUORVELLE_AVX2_TARGET inline __m256d fastSine (__m256d x) noexcept
{
    const __m256d shift = _mm256_set1_pd (6755399441055744.0);
    const __m256d shifted = _mm256_add_pd (_mm256_mul_pd (x, _mm256_set1_pd (0.3183098861837907)), shift);
    const __m256d n = _mm256_sub_pd (shifted, shift);

    const __m256d r = _mm256_sub_pd (x, _mm256_mul_pd (n, _mm256_set1_pd (3.141592653589793)));
    const __m256d r2 = _mm256_mul_pd (r, r);
    const __m256d inner = _mm256_add_pd (_mm256_set1_pd (-0.1652891139701474),
                                         _mm256_mul_pd (r2, _mm256_set1_pd (0.0073524681968701175)));
    const __m256d s = _mm256_mul_pd (r, _mm256_add_pd (_mm256_set1_pd (0.9996919862959676), _mm256_mul_pd (r2, inner)));

    return _mm256_xor_pd (s, _mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_castpd_si256 (shifted), 63)));
}
#endif

/** Approximates tan (pi * x / 2) to within about 0.01 % for |x| up to 0.9, cheaply enough to
    recompute filter coefficients every sample. It grows without bound as x nears 1 and divides by
    zero at x = 1, so callers keep x below that.
*/
inline float fastTan (float x) noexcept
{
    const auto t = (double) (1.0f - x * x);
    return (float) ((double) x * (0.31583526 - 0.0187108 * t + 1.27365776 / t));
}
