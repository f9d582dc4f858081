#pragma once

#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #define QUORVELLE_HAS_FOUR_LANES 1
 // xsimd's own code does not build warning-free under every warning the plug-in turns on.
 #if defined(__GNUC__)
  #pragma GCC diagnostic push
  #pragma GCC diagnostic ignored "-Wsign-conversion"
  #pragma GCC diagnostic ignored "-Wconversion"
 #endif
 #include <xsimd/xsimd.hpp>
 #if defined(__GNUC__)
  #pragma GCC diagnostic pop
 #endif
#else
 #define QUORVELLE_HAS_FOUR_LANES 0
#endif

/**
    The value types that the engine's per-sample recursions are written in, so that each is
    written once and runs for one voice (plain float, double and int) or for four voices side by
    side, one in each lane of a vector.

    Lanes<n>::Float, Double, Int and Word hold n values of float, double, int32 and uint32; their
    comparisons give masks, and the free functions below (select, anyLane, widen, narrow, ...)
    are overloaded for both, so a body written with them and the operators means exactly the same
    operations, in the same order and precision, in every lane. That is what makes four voices
    rendered together give the bits each gives alone.

    The four-lane floats and ints are xsimd's SSE2 batches (SSE2 is the x86-64 baseline, so the
    four-voice form needs no run-time choice). SSE2 has no vector of four doubles, so Double is
    two of xsimd's two-lane batches (DoubleHalves).
*/
template <int numLanes>
struct Lanes;

/** n things, one per lane: an array with the lane count as its bound. */
template <typename T, int n>
using PerLane = T[(std::size_t) n];

template <>
struct Lanes<1>
{
    static constexpr int size = 1;

    using Float = float;
    using Double = double;
    using Int = std::int32_t;
    using Word = std::uint32_t;

    /** One value per lane, get (lane) for each lane, as the lane type of Scalar. */
    template <typename Scalar, typename Get>
    static Scalar gather (Get&& get) noexcept
    {
        return (Scalar) get (0);
    }

    /** Calls use (lane, value) with each lane's value of x, a lane type of Scalar. */
    template <typename Scalar, typename Use>
    static void scatter (Scalar x, Use&& use) noexcept
    {
        use (0, x);
    }

    /** Sample i of each lane's own array. */
    static float load (const PerLane<const float*, size>& arrays, int i) noexcept { return arrays[0][i]; }

    /** Stores each lane's value as sample i of its own array. */
    static void store (const PerLane<float*, size>& arrays, int i, float x) noexcept { arrays[0][i] = x; }
};

//==============================================================================
// One lane: the plain types. A mask is a bool.

inline bool anyLane (bool mask) noexcept { return mask; }
inline bool allLanes (bool mask) noexcept { return mask; }

template <typename T>
inline T select (bool mask, T whenSet, T otherwise) noexcept
{
    return mask ? whenSet : otherwise;
}

inline double widen (float x) noexcept { return (double) x; }
inline float narrow (double x) noexcept { return (float) x; }
inline float toFloat (std::uint32_t x) noexcept { return (float) x; }
inline float absolute (float x) noexcept { return std::abs (x); }

/** The mask of one lane type's comparison as the mask of another's: for one lane, the bool. */
inline bool floatMask (bool mask) noexcept { return mask; }
inline bool intMask (bool mask) noexcept { return mask; }

/** The low 32 bits of a * b, as uint32 arithmetic gives them. */
inline std::uint32_t multiplyLow (std::uint32_t a, std::uint32_t b) noexcept { return a * b; }

/** s with its sign flipped where the integer held in the low word of shifted (a double whose
    fraction has been pushed out of the mantissa) is odd. */
inline double negatedWhereOdd (double s, double shifted) noexcept
{
    std::uint64_t sBits, shiftedBits;
    std::memcpy (&sBits, &s, sizeof (s));
    std::memcpy (&shiftedBits, &shifted, sizeof (shifted));
    sBits ^= shiftedBits << 63;
    std::memcpy (&s, &sBits, sizeof (s));
    return s;
}

/** fn applied to each lane's value; for the calls (a library function) that have no lane form. */
template <typename Fn>
inline float eachLane (float x, Fn&& fn) noexcept
{
    return fn (x);
}

/** How a lane type of floats widens to one of doubles with as many lanes, and back. */
template <typename Float, typename Double>
struct Widening;

template <>
struct Widening<float, double>
{
    static double widen (float x) noexcept { return (double) x; }
    static float narrow (double x) noexcept { return (float) x; }
    static bool mask (bool floatMask) noexcept { return floatMask; }
};

#if QUORVELLE_HAS_FOUR_LANES
//==============================================================================
// Several lanes: xsimd's batches. A mask is xsimd's batch_bool, and select is xsimd's own
// (found by argument-dependent lookup).

template <typename T, typename A>
inline bool anyLane (const xsimd::batch_bool<T, A>& mask) noexcept
{
    return xsimd::any (mask);
}

template <typename T, typename A>
inline bool allLanes (const xsimd::batch_bool<T, A>& mask) noexcept
{
    return xsimd::all (mask);
}

template <typename A>
inline xsimd::batch<float, A> absolute (const xsimd::batch<float, A>& x) noexcept
{
    return xsimd::abs (x);
}

template <typename A>
inline xsimd::batch<double, A> negatedWhereOdd (const xsimd::batch<double, A>& s, const xsimd::batch<double, A>& shifted) noexcept
{
    using Bits = xsimd::batch<std::uint64_t, A>;
    return xsimd::bitwise_cast<xsimd::batch<double, A>> (xsimd::bitwise_cast<Bits> (s) ^ (xsimd::bitwise_cast<Bits> (shifted) << 63));
}

//==============================================================================
/** The doubles of a float vector's lanes where a double vector holds only half as many: two of
    xsimd's double batches, the low lanes and the high lanes. */
template <typename HalfBatch>
struct DoubleHalves
{
    using Half = HalfBatch;
    using HalfMask = typename Half::batch_bool_type;

    struct Masks
    {
        HalfMask low, high;

        friend Masks operator&& (Masks a, Masks b) noexcept { return { a.low && b.low, a.high && b.high }; }
        friend Masks operator|| (Masks a, Masks b) noexcept { return { a.low || b.low, a.high || b.high }; }
        Masks operator!() const noexcept { return { ! low, ! high }; }
    };

    Half low, high;

    DoubleHalves() noexcept = default;
    DoubleHalves (Half lowHalf, Half highHalf) noexcept : low (lowHalf), high (highHalf) {}
    DoubleHalves (double x) noexcept : low (x), high (x) {}

    friend DoubleHalves operator+ (DoubleHalves a, DoubleHalves b) noexcept { return { a.low + b.low, a.high + b.high }; }
    friend DoubleHalves operator- (DoubleHalves a, DoubleHalves b) noexcept { return { a.low - b.low, a.high - b.high }; }
    friend DoubleHalves operator* (DoubleHalves a, DoubleHalves b) noexcept { return { a.low * b.low, a.high * b.high }; }

    friend Masks operator< (DoubleHalves a, DoubleHalves b) noexcept { return { a.low < b.low, a.high < b.high }; }
    friend Masks operator<= (DoubleHalves a, DoubleHalves b) noexcept { return { a.low <= b.low, a.high <= b.high }; }
    friend Masks operator> (DoubleHalves a, DoubleHalves b) noexcept { return { a.low > b.low, a.high > b.high }; }
    friend Masks operator>= (DoubleHalves a, DoubleHalves b) noexcept { return { a.low >= b.low, a.high >= b.high }; }

    friend bool anyLane (const Masks& mask) noexcept { return xsimd::any (mask.low || mask.high); }

    friend DoubleHalves select (const Masks& mask, const DoubleHalves& whenSet, const DoubleHalves& otherwise) noexcept
    {
        return { xsimd::select (mask.low, whenSet.low, otherwise.low), xsimd::select (mask.high, whenSet.high, otherwise.high) };
    }

    friend DoubleHalves negatedWhereOdd (const DoubleHalves& s, const DoubleHalves& shifted) noexcept
    {
        return { negatedWhereOdd (s.low, shifted.low), negatedWhereOdd (s.high, shifted.high) };
    }
};

/** Four doubles on SSE2, which has no vector of four. */
using FourDoubles = DoubleHalves<xsimd::batch<double, xsimd::sse2>>;

template <>
struct Lanes<4>
{
    static constexpr int size = 4;

    using Float = xsimd::batch<float, xsimd::sse2>;
    using Double = FourDoubles;
    using Int = xsimd::batch<std::int32_t, xsimd::sse2>;
    using Word = xsimd::batch<std::uint32_t, xsimd::sse2>;

    template <typename Scalar>
    using Of = std::conditional_t<std::is_same_v<Scalar, float>, Float,
               std::conditional_t<std::is_same_v<Scalar, double>, Double,
               std::conditional_t<std::is_same_v<Scalar, std::int32_t>, Int, Word>>>;

    template <typename Scalar, typename Get>
    static Of<Scalar> gather (Get&& get) noexcept
    {
        // Built in registers: a vector put together from single stores to memory would be read
        // back before the processor could forward the stores.
        if constexpr (std::is_same_v<Scalar, double>)
            return { _mm_setr_pd ((double) get (0), (double) get (1)), _mm_setr_pd ((double) get (2), (double) get (3)) };
        else if constexpr (std::is_same_v<Scalar, float>)
            return _mm_setr_ps ((float) get (0), (float) get (1), (float) get (2), (float) get (3));
        else
            return _mm_setr_epi32 ((int) (Scalar) get (0), (int) (Scalar) get (1), (int) (Scalar) get (2), (int) (Scalar) get (3));
    }

    template <typename Scalar, typename Use>
    static void scatter (const Of<Scalar>& x, Use&& use) noexcept
    {
        alignas (16) PerLane<Scalar, size> values;

        if constexpr (std::is_same_v<Scalar, double>)
        {
            x.low.store_aligned (values);
            x.high.store_aligned (values + 2);
        }
        else
        {
            x.store_aligned (values);
        }

        for (int lane = 0; lane < size; ++lane)
            use (lane, values[lane]);
    }

    static Float load (const PerLane<const float*, size>& arrays, int i) noexcept
    {
        return _mm_setr_ps (arrays[0][i], arrays[1][i], arrays[2][i], arrays[3][i]);
    }

    static void store (const PerLane<float*, size>& arrays, int i, const Float& x) noexcept
    {
        scatter<float> (x, [&] (int lane, float value) { arrays[lane][i] = value; });
    }

    /** Samples i to i + 3 of the four lanes' own arrays, as one vector per sample. */
    static void loadFour (const PerLane<const float*, size>& arrays, int i, Float* samples) noexcept
    {
        __m128 a = _mm_loadu_ps (arrays[0] + i), b = _mm_loadu_ps (arrays[1] + i);
        __m128 c = _mm_loadu_ps (arrays[2] + i), d = _mm_loadu_ps (arrays[3] + i);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        samples[0] = a;
        samples[1] = b;
        samples[2] = c;
        samples[3] = d;
    }

    /** Four vectors, one per sample, stored as samples i to i + 3 of the four lanes' own arrays. */
    static void storeFour (const PerLane<float*, size>& arrays, int i, const Float* samples) noexcept
    {
        __m128 a = samples[0], b = samples[1], c = samples[2], d = samples[3];
        _MM_TRANSPOSE4_PS (a, b, c, d);
        _mm_storeu_ps (arrays[0] + i, a);
        _mm_storeu_ps (arrays[1] + i, b);
        _mm_storeu_ps (arrays[2] + i, c);
        _mm_storeu_ps (arrays[3] + i, d);
    }
};

template <>
struct Widening<Lanes<4>::Float, FourDoubles>
{
    using Float = Lanes<4>::Float;

    static FourDoubles widen (const Float& x) noexcept
    {
        const __m128 v = x;
        return { _mm_cvtps_pd (v), _mm_cvtps_pd (_mm_movehl_ps (v, v)) };
    }

    static Float narrow (const FourDoubles& x) noexcept
    {
        return _mm_movelh_ps (_mm_cvtpd_ps (x.low), _mm_cvtpd_ps (x.high));
    }

    static FourDoubles::Masks mask (const Float::batch_bool_type& floatMask) noexcept
    {
        const __m128 m = floatMask;
        return { _mm_castps_pd (_mm_unpacklo_ps (m, m)), _mm_castps_pd (_mm_unpackhi_ps (m, m)) };
    }
};

inline FourDoubles widen (const Lanes<4>::Float& x) noexcept { return Widening<Lanes<4>::Float, FourDoubles>::widen (x); }
inline Lanes<4>::Float narrow (const FourDoubles& x) noexcept { return Widening<Lanes<4>::Float, FourDoubles>::narrow (x); }

/** Each lane's word as a float; the words must lie below 2^31, where signed and unsigned agree. */
inline Lanes<4>::Float toFloat (const Lanes<4>::Word& x) noexcept
{
    return _mm_cvtepi32_ps (x);
}

inline Lanes<4>::Float::batch_bool_type floatMask (const Lanes<4>::Int::batch_bool_type& mask) noexcept
{
    return _mm_castsi128_ps (mask);
}

inline Lanes<4>::Float::batch_bool_type floatMask (const FourDoubles::Masks& mask) noexcept
{
    return _mm_shuffle_ps (_mm_castpd_ps (mask.low), _mm_castpd_ps (mask.high), _MM_SHUFFLE (2, 0, 2, 0));
}

inline Lanes<4>::Int::batch_bool_type intMask (const Lanes<4>::Float::batch_bool_type& mask) noexcept
{
    return _mm_castps_si128 (mask);
}

/** The low 32 bits of each lane's product. SSE2 multiplies only the even lanes in one step;
    xsimd's own form goes through memory one lane at a time. */
inline Lanes<4>::Word multiplyLow (const Lanes<4>::Word& a, const Lanes<4>::Word& b) noexcept
{
    const __m128i even = _mm_mul_epu32 (a, b);
    const __m128i odd = _mm_mul_epu32 (_mm_srli_epi64 (a, 32), _mm_srli_epi64 (b, 32));
    return _mm_unpacklo_epi32 (_mm_shuffle_epi32 (even, _MM_SHUFFLE (0, 0, 2, 0)),
                               _mm_shuffle_epi32 (odd, _MM_SHUFFLE (0, 0, 2, 0)));
}

template <typename Fn>
inline Lanes<4>::Float eachLane (const Lanes<4>::Float& x, Fn&& fn) noexcept
{
    alignas (16) float values[4];
    x.store_aligned (values);

    for (auto& value : values)
        value = fn (value);

    return Lanes<4>::Float::load_aligned (values);
}

#if XSIMD_WITH_AVX2
//==============================================================================
// Only where the compiler targets AVX2 (the files built for it alone).

/** The low four floats' doubles in one AVX2 vector; narrowed back, the high four are zero. */
template <>
struct Widening<xsimd::batch<float, xsimd::avx2>, xsimd::batch<double, xsimd::avx2>>
{
    using Float = xsimd::batch<float, xsimd::avx2>;
    using Double = xsimd::batch<double, xsimd::avx2>;

    static Double widen (const Float& x) noexcept { return _mm256_cvtps_pd (_mm256_castps256_ps128 (x)); }
    static Float narrow (const Double& x) noexcept { return _mm256_zextps128_ps256 (_mm256_cvtpd_ps (x)); }

    static Double::batch_bool_type mask (const Float::batch_bool_type& floatMask) noexcept
    {
        return _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm_castps_si128 (_mm256_castps256_ps128 (floatMask))));
    }
};

/** Eight floats' doubles in two AVX2 vectors. */
template <>
struct Widening<xsimd::batch<float, xsimd::avx2>, DoubleHalves<xsimd::batch<double, xsimd::avx2>>>
{
    using Float = xsimd::batch<float, xsimd::avx2>;
    using Double = DoubleHalves<xsimd::batch<double, xsimd::avx2>>;

    static Double widen (const Float& x) noexcept
    {
        const __m256 v = x;
        return { _mm256_cvtps_pd (_mm256_castps256_ps128 (v)), _mm256_cvtps_pd (_mm256_extractf128_ps (v, 1)) };
    }

    static Float narrow (const Double& x) noexcept
    {
        return _mm256_set_m128 (_mm256_cvtpd_ps (x.high), _mm256_cvtpd_ps (x.low));
    }

    static Double::Masks mask (const Float::batch_bool_type& floatMask) noexcept
    {
        const __m256i m = _mm256_castps_si256 (floatMask);
        return { _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (m))),
                 _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (m, 1))) };
    }
};
#endif
#endif
