#include "engine/ExpForm.h"

#include "engine/ExpKernel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// glibc's builds are followed where the compiler can build single functions for FMA and AVX2 while
// the rest stays plain x86-64.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
 #define QUORVELLE_FOLLOWS_GLIBC_BUILDS 1
 #include <immintrin.h>
 #define QUORVELLE_FMA_TARGET __attribute__ ((target ("avx2,fma")))
 // The kernel's steps are separate small functions; the fused build's are compiled for FMA only
 // once they are inlined into its entry points.
 #define QUORVELLE_INLINE_ALL __attribute__ ((flatten))
#else
 #define QUORVELLE_FOLLOWS_GLIBC_BUILDS 0
#endif

namespace
{
//==============================================================================
// The three functions: the library's call the engine makes, the kernel's form of it, and the
// range in which the library itself takes the kernel's path.

struct Exp
{
    static constexpr float limit = 88.0f;

    static float library (float x) noexcept { return std::exp (x); }

    template <class Lanes>
    static typename Lanes::Double kernel (typename Lanes::Double x) noexcept { return ExpKernel<Lanes>::exp (x); }
};

struct Exp2
{
    static constexpr float limit = 128.0f;

    static float library (float x) noexcept { return std::pow (2.0f, x); }

    template <class Lanes>
    static typename Lanes::Double kernel (typename Lanes::Double x) noexcept { return ExpKernel<Lanes>::exp2 (x); }
};

struct Pow10
{
    static constexpr float limit = 37.5f;

    static float library (float x) noexcept { return std::pow (10.0f, x); }

    template <class Lanes>
    static typename Lanes::Double kernel (typename Lanes::Double x) noexcept { return ExpKernel<Lanes>::pow10 (x); }
};

//==============================================================================
template <class F>
struct LibraryCalls
{
    static float one (float x) noexcept { return F::library (x); }

   #if QUORVELLE_HAS_FOUR_LANES
    static __m128 four (__m128 x) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, x);

        for (auto& v : values)
            v = F::library (v);

        return _mm_load_ps (values);
    }
   #endif

    static void array (const float* in, float* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            out[i] = F::library (in[i]);
    }
};

template <class Shapes>
constexpr ExpForm::Function functionOf() noexcept
{
   #if QUORVELLE_HAS_FOUR_LANES
    return { &Shapes::one, &Shapes::four, &Shapes::array };
   #else
    return { &Shapes::one, &Shapes::array };
   #endif
}

constexpr ExpForm libraryCallsForm { "library calls", functionOf<LibraryCalls<Exp>>(),
                                     functionOf<LibraryCalls<Exp2>>(), functionOf<LibraryCalls<Pow10>>() };

#if QUORVELLE_FOLLOWS_GLIBC_BUILDS
//==============================================================================
// The kernel's lanes: one double or four, with a * b + c rounded twice (the baseline build; the
// engine compiles with -ffp-contract=off, so the compiler never fuses them) or once.

struct PlainDouble
{
    using Double = double;

    static double broadcast (double v) noexcept { return v; }
    static double add (double a, double b) noexcept { return a + b; }
    static double sub (double a, double b) noexcept { return a - b; }
    static double mul (double a, double b) noexcept { return a * b; }
    static double negate (double a) noexcept { return -a; }
    static double mulAdd (double a, double b, double c) noexcept { return a * b + c; }

    static double scale (double shifted, const std::uint64_t* steps) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &shifted, sizeof (bits));
        bits = steps[bits & 31] + (bits << 47);

        double s;
        std::memcpy (&s, &bits, sizeof (s));
        return s;
    }
};

struct FusedDouble : PlainDouble
{
    QUORVELLE_FMA_TARGET static double mulAdd (double a, double b, double c) noexcept
    {
        return std::fma (a, b, c);
    }
};

/** Four doubles, the lanes of one __m128 of floats. Two halves rather than one AVX vector, so
    that the type passes between functions alike whether they are compiled for AVX or not. */
struct Quad
{
    __m128d low, high;
};

struct PlainQuad
{
    using Double = Quad;

    static Quad fromFloats (__m128 x) noexcept { return { _mm_cvtps_pd (x), _mm_cvtps_pd (_mm_movehl_ps (x, x)) }; }
    static __m128 toFloats (Quad y) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (y.low), _mm_cvtpd_ps (y.high)); }

    static Quad broadcast (double v) noexcept { return { _mm_set1_pd (v), _mm_set1_pd (v) }; }
    static Quad add (Quad a, Quad b) noexcept { return { _mm_add_pd (a.low, b.low), _mm_add_pd (a.high, b.high) }; }
    static Quad sub (Quad a, Quad b) noexcept { return { _mm_sub_pd (a.low, b.low), _mm_sub_pd (a.high, b.high) }; }
    static Quad mul (Quad a, Quad b) noexcept { return { _mm_mul_pd (a.low, b.low), _mm_mul_pd (a.high, b.high) }; }
    static Quad negate (Quad a) noexcept
    {
        const __m128d sign = _mm_set1_pd (-0.0);
        return { _mm_xor_pd (a.low, sign), _mm_xor_pd (a.high, sign) };
    }

    static Quad mulAdd (Quad a, Quad b, Quad c) noexcept { return add (mul (a, b), c); }

    static Quad scale (Quad shifted, const std::uint64_t* steps) noexcept
    {
        return { scale (shifted.low, steps), scale (shifted.high, steps) };
    }

private:
    static __m128d scale (__m128d shifted, const std::uint64_t* steps) noexcept
    {
        // SSE2 has no indexed load; the two steps come one by one.
        const __m128i bits = _mm_castpd_si128 (shifted);
        const auto first = (std::uint32_t) _mm_cvtsi128_si32 (bits) & 31u;
        const auto second = (std::uint32_t) _mm_cvtsi128_si32 (_mm_unpackhi_epi64 (bits, bits)) & 31u;
        const __m128i step = _mm_set_epi64x ((long long) steps[second], (long long) steps[first]);

        return _mm_castsi128_pd (_mm_add_epi64 (step, _mm_slli_epi64 (bits, 47)));
    }
};

/** The four lanes in one AVX vector inside each step; joining and splitting the halves costs
    nothing once the steps are inlined together. */
struct FusedQuad
{
    using Double = Quad;

    QUORVELLE_FMA_TARGET static Quad fromFloats (__m128 x) noexcept { return split (_mm256_cvtps_pd (x)); }
    QUORVELLE_FMA_TARGET static __m128 toFloats (Quad y) noexcept { return _mm256_cvtpd_ps (joined (y)); }

    QUORVELLE_FMA_TARGET static Quad broadcast (double v) noexcept { return { _mm_set1_pd (v), _mm_set1_pd (v) }; }
    QUORVELLE_FMA_TARGET static Quad add (Quad a, Quad b) noexcept { return split (_mm256_add_pd (joined (a), joined (b))); }
    QUORVELLE_FMA_TARGET static Quad sub (Quad a, Quad b) noexcept { return split (_mm256_sub_pd (joined (a), joined (b))); }
    QUORVELLE_FMA_TARGET static Quad mul (Quad a, Quad b) noexcept { return split (_mm256_mul_pd (joined (a), joined (b))); }
    QUORVELLE_FMA_TARGET static Quad negate (Quad a) noexcept { return split (_mm256_xor_pd (joined (a), _mm256_set1_pd (-0.0))); }

    QUORVELLE_FMA_TARGET static Quad mulAdd (Quad a, Quad b, Quad c) noexcept
    {
        return split (_mm256_fmadd_pd (joined (a), joined (b), joined (c)));
    }

    QUORVELLE_FMA_TARGET static Quad scale (Quad shifted, const std::uint64_t* steps) noexcept
    {
        // Four loads, measured faster here than AVX2's gather.
        const __m256i bits = _mm256_castpd_si256 (joined (shifted));
        const __m128i low = _mm256_castsi256_si128 (bits), high = _mm256_extracti128_si256 (bits, 1);
        const auto step = [steps] (long long lowWord) { return (long long) steps[lowWord & 31]; };
        const __m256i table = _mm256_set_epi64x (step (_mm_extract_epi64 (high, 1)), step (_mm_cvtsi128_si64 (high)),
                                                 step (_mm_extract_epi64 (low, 1)), step (_mm_cvtsi128_si64 (low)));

        return split (_mm256_castsi256_pd (_mm256_add_epi64 (table, _mm256_slli_epi64 (bits, 47))));
    }

private:
    QUORVELLE_FMA_TARGET static __m256d joined (Quad q) noexcept { return _mm256_set_m128d (q.high, q.low); }
    QUORVELLE_FMA_TARGET static Quad split (__m256d v) noexcept { return { _mm256_castpd256_pd128 (v), _mm256_extractf128_pd (v, 1) }; }
};

//==============================================================================
/** F's three shapes in one build, whose lanes are One and Four: written once for both builds. */
template <class One, class Four, class F>
struct Followed
{
    static float one (float x) noexcept
    {
        if (! (std::abs (x) < F::limit))
            return F::library (x);

        return (float) F::template kernel<One> ((double) x);
    }

    static __m128 four (__m128 x) noexcept
    {
        const __m128 y = Four::toFloats (F::template kernel<Four> (Four::fromFloats (x)));

        // Not below the limit: NaN as well.
        const __m128 outside = _mm_cmpnlt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x), _mm_set1_ps (F::limit));

        if (_mm_movemask_ps (outside) == 0)
            return y;

        return withLibraryWhere (outside, x, y);
    }

    static void array (const float* in, float* out, int n) noexcept
    {
        int i = 0;

        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps (out + i, four (_mm_loadu_ps (in + i)));

        for (; i < n; ++i)
            out[i] = one (in[i]);
    }

private:
    // Rare, and kept out of line so that the common path needs no stack frame.
    __attribute__ ((noinline, cold)) static __m128 withLibraryWhere (__m128 outside, __m128 x, __m128 y) noexcept
    {
        alignas (16) float arguments[4], results[4];
        _mm_store_ps (arguments, x);
        _mm_store_ps (results, y);
        const int lanes = _mm_movemask_ps (outside);

        for (int i = 0; i < 4; ++i)
            if ((lanes & (1 << i)) != 0)
                results[i] = F::library (arguments[i]);

        return _mm_load_ps (results);
    }
};

template <class F>
using Baseline = Followed<PlainDouble, PlainQuad, F>;

/** The fused build's entry points, compiled for FMA with everything they call. */
template <class F>
struct Fused
{
    using Body = Followed<FusedDouble, FusedQuad, F>;

    QUORVELLE_FMA_TARGET QUORVELLE_INLINE_ALL static float one (float x) noexcept { return Body::one (x); }
    QUORVELLE_FMA_TARGET QUORVELLE_INLINE_ALL static __m128 four (__m128 x) noexcept { return Body::four (x); }

    QUORVELLE_FMA_TARGET QUORVELLE_INLINE_ALL static void array (const float* in, float* out, int n) noexcept
    {
        Body::array (in, out, n);
    }
};

constexpr ExpForm sse2Form { "SSE2", functionOf<Baseline<Exp>>(), functionOf<Baseline<Exp2>>(),
                             functionOf<Baseline<Pow10>>() };

constexpr ExpForm fmaForm { "FMA", functionOf<Fused<Exp>>(), functionOf<Fused<Exp2>>(), functionOf<Fused<Pow10>>() };
#endif
} // namespace

const ExpForm& ExpForm::libraryCalls() noexcept
{
    return libraryCallsForm;
}

const ExpForm* ExpForm::sse2() noexcept
{
   #if QUORVELLE_FOLLOWS_GLIBC_BUILDS
    return &sse2Form;
   #else
    return nullptr;
   #endif
}

const ExpForm* ExpForm::fma() noexcept
{
   #if QUORVELLE_FOLLOWS_GLIBC_BUILDS
    // The compiler's test also checks that the system saves the wide registers.
    if (__builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2"))
        return &fmaForm;

    return nullptr;
   #else
    return nullptr;
   #endif
}
