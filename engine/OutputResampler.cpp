#include "engine/OutputResampler.h"

#include "engine/InstructionSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Every x86-64 processor has SSE2, and its scalar float arithmetic is SSE arithmetic too, so the
// vectors round exactly as single sums do. Other targets take the portable path below.
#if defined(__x86_64__) || defined(_M_X64)
 #include <emmintrin.h>
 #define QUORVELLE_RESAMPLER_SSE2 1
#else
 #define QUORVELLE_RESAMPLER_SSE2 0
#endif

#if QUORVELLE_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

// Every product keeps its own rounding before it is added: GCC and Clang build the engine with
// -ffp-contract=off (engine/CMakeLists.txt); Visual C++ before 2022 fuses multiply and add by
// default where the instruction set has them (/arch:AVX2).
#if defined(_MSC_VER) && ! defined(__clang__)
 #pragma fp_contract(off)
#endif

namespace
{
constexpr int numTaps = OutputResampler::numFirTaps;
constexpr int centreTap = numTaps / 2;

// h[0] to h[42] of the symmetric low-pass; h[84 - k] mirrors h[k].
constexpr double firFirstHalf[centreTap + 1] = {
    0.0009012626287,  0.0008272968995,  0.0005155131938,  -0.0005497180772, -0.002353359526,
    -0.004509905161,  -0.006307031919,  -0.006934527786,  -0.00583859157,   -0.003053434698,
    0.0006624699835,  0.003999109101,   0.00557340905,    0.004547767737,   0.001109090325,
    -0.003431278244,  -0.007063021262,  -0.007897662205,  -0.005082447266,  0.000627700199,
    0.006966226335,   0.010989108,      0.01037075823,    0.004621360011,   -0.004368135197,
    -0.0128211127,    -0.0165487066,    -0.0128719907,    -0.002164400972,  0.01175881442,
    0.02278324465,    0.02490009417,    0.01501300534,    -0.005024536671,  -0.02813440344,
    -0.04388146053,   -0.04201141869,   -0.01644975782,   0.03176085026,    0.09382601365,
    0.1553100082,     0.200410705,      0.2169631119
};

// The taps as the filter multiplies them: in single precision, h[0] meeting the newest input.
constexpr std::array<float, numTaps> makeFirTaps()
{
    std::array<float, numTaps> taps {};

    for (int k = 0; k < numTaps; ++k)
        taps[(size_t) k] = (float) firFirstHalf[k <= centreTap ? k : numTaps - 1 - k];

    return taps;
}

constexpr std::array<float, numTaps> firTaps = makeFirTaps();

// Each filtered sample sums its 85 products in tap order, rounding after every addition: a chain
// of dependent additions, which alone would leave the processor waiting on each one. Neighbouring
// samples are independent, so the filter sums a group of them side by side, each lane in exactly
// that order: the result is bit for bit that of summing one sample at a time.
//
// In the functions below, newest points at the input that meets h[0] for the first sample
// written; the 84 inputs before it must be readable.
constexpr int groupSize = 32;

#if QUORVELLE_RESAMPLER_SSE2
inline __m128 addProduct (__m128 sum, __m128 tap, __m128 x) noexcept
{
    return _mm_add_ps (sum, _mm_mul_ps (tap, x));
}

// Eight vectors of four: enough independent chains to keep the multiplier and the adder busy.
void filterGroup (const float* newest, float* out) noexcept
{
    __m128 sum0 = _mm_setzero_ps(), sum1 = _mm_setzero_ps(), sum2 = _mm_setzero_ps(), sum3 = _mm_setzero_ps();
    __m128 sum4 = _mm_setzero_ps(), sum5 = _mm_setzero_ps(), sum6 = _mm_setzero_ps(), sum7 = _mm_setzero_ps();

    for (int k = 0; k < numTaps; ++k)
    {
        const __m128 tap = _mm_set1_ps (firTaps[(size_t) k]);
        const float* x = newest - k;

        sum0 = addProduct (sum0, tap, _mm_loadu_ps (x));
        sum1 = addProduct (sum1, tap, _mm_loadu_ps (x + 4));
        sum2 = addProduct (sum2, tap, _mm_loadu_ps (x + 8));
        sum3 = addProduct (sum3, tap, _mm_loadu_ps (x + 12));
        sum4 = addProduct (sum4, tap, _mm_loadu_ps (x + 16));
        sum5 = addProduct (sum5, tap, _mm_loadu_ps (x + 20));
        sum6 = addProduct (sum6, tap, _mm_loadu_ps (x + 24));
        sum7 = addProduct (sum7, tap, _mm_loadu_ps (x + 28));
    }

    _mm_storeu_ps (out, sum0);
    _mm_storeu_ps (out + 4, sum1);
    _mm_storeu_ps (out + 8, sum2);
    _mm_storeu_ps (out + 12, sum3);
    _mm_storeu_ps (out + 16, sum4);
    _mm_storeu_ps (out + 20, sum5);
    _mm_storeu_ps (out + 24, sum6);
    _mm_storeu_ps (out + 28, sum7);
}
#else
// Plain sums, which a compiler may keep in vector registers. Exact because the compiler fuses no
// multiply and add here (see the top of this file).
void filterGroup (const float* newest, float* out) noexcept
{
    float sums[groupSize] = {};

    for (int k = 0; k < numTaps; ++k)
        for (int lane = 0; lane < groupSize; ++lane)
            sums[lane] += firTaps[(size_t) k] * newest[lane - k];

    std::memcpy (out, sums, sizeof (sums));
}
#endif

#if QUORVELLE_HAS_AVX2_PATH
// The same sums eight lanes wide. Only the "avx2" target is enabled, never "fma", so the multiply
// and the add stay two instructions with two roundings. Four vectors measure as fast as six or
// eight. The sums stay in registers: MinGW's GCC cannot keep 32-byte values aligned on the stack.
QUORVELLE_AVX2_TARGET void filterGroupAvx2 (const float* newest, float* out) noexcept
{
    __m256 sum0 = _mm256_setzero_ps(), sum1 = _mm256_setzero_ps();
    __m256 sum2 = _mm256_setzero_ps(), sum3 = _mm256_setzero_ps();

    for (int k = 0; k < numTaps; ++k)
    {
        const __m256 tap = _mm256_broadcast_ss (&firTaps[(size_t) k]);
        const float* x = newest - k;

        sum0 = _mm256_add_ps (sum0, _mm256_mul_ps (tap, _mm256_loadu_ps (x)));
        sum1 = _mm256_add_ps (sum1, _mm256_mul_ps (tap, _mm256_loadu_ps (x + 8)));
        sum2 = _mm256_add_ps (sum2, _mm256_mul_ps (tap, _mm256_loadu_ps (x + 16)));
        sum3 = _mm256_add_ps (sum3, _mm256_mul_ps (tap, _mm256_loadu_ps (x + 24)));
    }

    _mm256_storeu_ps (out, sum0);
    _mm256_storeu_ps (out + 8, sum1);
    _mm256_storeu_ps (out + 16, sum2);
    _mm256_storeu_ps (out + 24, sum3);
}
#endif

using GroupFilter = void (*) (const float*, float*) noexcept;

void filterSamples (GroupFilter filter, const float* newest, float* out, int count) noexcept
{
    int i = 0;

    for (; i + groupSize <= count; i += groupSize)
        filter (newest + i, out + i);

    if (i < count)
    {
        // The last few samples are summed as a whole group over a copy of their inputs padded
        // with zeros, which costs less than summing them one at a time. The padded lanes are
        // dropped; no lane's sum depends on another's.
        const int rest = count - i;
        float window[numTaps - 1 + groupSize] = {};
        float sums[groupSize];

        std::memcpy (window, newest + i - (numTaps - 1), sizeof (float) * (size_t) (numTaps - 1 + rest));
        filter (window + numTaps - 1, sums);
        std::memcpy (out + i, sums, sizeof (float) * (size_t) rest);
    }
}

GroupFilter chooseGroupFilter() noexcept
{
   #if QUORVELLE_HAS_AVX2_PATH
    if (InstructionSet::avx2Active())
        return filterGroupAvx2;
   #endif

    return filterGroup;
}

// Interpolated reads whose partner sample is buffered too: sample m is read at positions[m] from
// samples[j] and samples[j + 1], j the position truncated, f its fraction in single precision.
// Each read makes exactly the operations of a single one; several are made side by side.
using Interpolator = void (*) (const float* samples, const double* positions, int count, float* dst) noexcept;

inline float interpolateOne (const float* samples, double position) noexcept
{
    const int j = (int) position;
    const float f = (float) (position - j);
    return (1.0f - f) * samples[j] + f * samples[j + 1];
}

#if QUORVELLE_RESAMPLER_SSE2
// The pair samples[j], samples[j + 1], in the low half.
inline __m128 loadPair (const float* samples, int j) noexcept
{
    return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (samples + j)));
}

void interpolate (const float* samples, const double* positions, int count, float* dst) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    int m = 0;

    for (; m + 4 <= count; m += 4)
    {
        const __m128d p01 = _mm_loadu_pd (positions + m), p23 = _mm_loadu_pd (positions + m + 2);
        const __m128i j01 = _mm_cvttpd_epi32 (p01), j23 = _mm_cvttpd_epi32 (p23);
        const __m128 f = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (p01, _mm_cvtepi32_pd (j01))),
                                        _mm_cvtpd_ps (_mm_sub_pd (p23, _mm_cvtepi32_pd (j23))));

        const __m128 pairs01 = _mm_movelh_ps (loadPair (samples, _mm_cvtsi128_si32 (j01)),
                                              loadPair (samples, _mm_cvtsi128_si32 (_mm_srli_si128 (j01, 4))));
        const __m128 pairs23 = _mm_movelh_ps (loadPair (samples, _mm_cvtsi128_si32 (j23)),
                                              loadPair (samples, _mm_cvtsi128_si32 (_mm_srli_si128 (j23, 4))));
        const __m128 current = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 next = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1));

        _mm_storeu_ps (dst + m, _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, f), current), _mm_mul_ps (f, next)));
    }

    for (; m < count; ++m)
        dst[m] = interpolateOne (samples, positions[m]);
}
#else
void interpolate (const float* samples, const double* positions, int count, float* dst) noexcept
{
    for (int m = 0; m < count; ++m)
        dst[m] = interpolateOne (samples, positions[m]);
}
#endif

#if QUORVELLE_HAS_AVX2_PATH
// Four reads at once, each pair of samples gathered as one 8-byte element.
QUORVELLE_AVX2_TARGET void interpolateAvx2 (const float* samples, const double* positions, int count, float* dst) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    const __m256i currentsThenNexts = _mm256_setr_epi32 (0, 2, 4, 6, 1, 3, 5, 7);
    const __m256d allLanes = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    int m = 0;

    for (; m + 4 <= count; m += 4)
    {
        const __m256d p = _mm256_loadu_pd (positions + m);
        const __m128i j = _mm256_cvttpd_epi32 (p);
        const __m128 f = _mm256_cvtpd_ps (_mm256_sub_pd (p, _mm256_cvtepi32_pd (j)));

        const __m256d pairs = _mm256_mask_i32gather_pd (_mm256_setzero_pd(), reinterpret_cast<const double*> (samples),
                                                        j, allLanes, 4);
        const __m256 split = _mm256_permutevar8x32_ps (_mm256_castpd_ps (pairs), currentsThenNexts);
        const __m128 current = _mm256_castps256_ps128 (split);
        const __m128 next = _mm256_extractf128_ps (split, 1);

        _mm_storeu_ps (dst + m, _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, f), current), _mm_mul_ps (f, next)));
    }

    for (; m < count; ++m)
        dst[m] = interpolateOne (samples, positions[m]);
}
#endif

Interpolator chooseInterpolator() noexcept
{
   #if QUORVELLE_HAS_AVX2_PATH
    if (InstructionSet::avx2Active())
        return interpolateAvx2;
   #endif

    return interpolate;
}

// How many of count reads from position on, stepping by ratio, certainly have both their samples
// among numBuffered (positions from 0 up to numBuffered - 1, exclusive); the reads near the limit
// are left to the checked loop. Below 32768 each addition rounds by at most 2^-38, so over at most
// 2^20 reads the positions stray from position + i * ratio by less than 2^-18: keeping 1/1024
// clear of the limit admits no read past it.
int readsWithPartner (double position, double ratio, int numBuffered, int count) noexcept
{
    constexpr int maxReads = 1 << 20;

    if (! (ratio > 0.0 && position >= 0.0))
        return 0;

    const double room = (double) (numBuffered - 1) - position - 1.0 / 1024.0;

    if (! (room >= 0.0))
        return 0;

    const double reads = std::floor (room / ratio) + 1.0;
    const int limit = std::clamp (count, 0, maxReads);
    return reads < (double) limit ? (int) reads : limit;
}

// The first samples of a push read inputs of the pushes before: they are filtered from history,
// the rest straight from the caller's samples, which saves copying those. A whole number of
// groups, so that only a push's last group may need padding.
constexpr int leadLength = (numTaps - 1 + groupSize - 1) / groupSize * groupSize;
static_assert (leadLength + numTaps <= OutputResampler::resamplerBufferSize);
} // namespace

OutputResampler::OutputResampler()
    : history (new float[(size_t) resamplerBufferSize]()),
      output (new float[(size_t) resamplerBufferSize]())
{
}

int OutputResampler::pushSamples (const float* src, int count) noexcept
{
    const int taken = std::clamp (count, 0, getMaxPushSamples());

    if (taken == 0)
        return 0;

    const GroupFilter filter = chooseGroupFilter();
    float* const h = history.get();
    float* const out = output.get() + numBuffered;

    // history holds the last 85 inputs of the pushes before; the first new inputs join them there.
    const int lead = std::min (taken, leadLength);
    std::memcpy (h + numTaps, src, sizeof (float) * (size_t) lead);
    filterSamples (filter, h + numTaps, out, lead);
    filterSamples (filter, src + lead, out + lead, taken - lead);

    // Keep the last 85 inputs for the next push.
    if (taken <= lead)
        std::memmove (h, h + taken, sizeof (float) * (size_t) numTaps);
    else
        std::memcpy (h, src + taken - numTaps, sizeof (float) * (size_t) numTaps);

    numBuffered += taken;
    return taken;
}

int OutputResampler::samplesReadByPull (double ratio, int count) const noexcept
{
    if (count <= 0)
        return 0;

    // The same additions as the pull makes, so the last position rounds exactly as it will.
    double last = position;

    for (int i = 1; i < count; ++i)
        last += ratio;

    if (! (last >= 0.0 && last < (double) resamplerBufferSize))
        return last >= 0.0 ? resamplerBufferSize : 0;

    return (int) last + 2;
}

void OutputResampler::pullSamples (double ratio, int count, float* dst) noexcept
{
    const float* const out = output.get();
    const int unchecked = readsWithPartner (position, ratio, numBuffered, count);
    const Interpolator interpolateBatch = chooseInterpolator();
    int i = 0;

    // The positions are formed one after another, as each sum rounds on the one before, a batch
    // at a time; the reads, which need no checks here, are then made side by side.
    while (i < unchecked)
    {
        constexpr int batchSize = 64;
        double positions[batchSize];
        const int batch = std::min (batchSize, unchecked - i);

        for (int m = 0; m < batch; ++m)
        {
            positions[m] = position;
            position += ratio;
        }

        interpolateBatch (out, positions, batch, dst + i);
        i += batch;
    }

    for (; i < count; ++i)
    {
        // Also false for a NaN position, and for one too large to convert to an index.
        if (position >= 0.0 && position < (double) numBuffered)
        {
            const int j = (int) position;
            const float f = (float) (position - j);
            const float current = out[j];
            const float next = j + 1 < numBuffered ? out[j + 1] : current;
            dst[i] = (1.0f - f) * current + f * next;
        }
        else
        {
            dst[i] = 0.0f;
        }

        position += ratio;
    }

    if (! (position >= 0.0)) // a negative or NaN ratio passes over nothing
        position = 0.0;

    const double whole = std::floor (position);

    if (whole > (double) numBuffered)
    {
        // Passed over more than was rendered: nothing is left to read.
        numBuffered = 0;
        position = std::isfinite (position) ? position - whole : 0.0;
        return;
    }

    const int consumed = (int) whole;
    numBuffered -= consumed;
    position -= consumed;

    std::memmove (output.get(), output.get() + consumed, sizeof (float) * (size_t) numBuffered);
}
