/*
 * Builds the SSE2 forms of the harmonic sums, which run the shared bodies on four float lanes with
 * their doubles in FourDoubles, and sends each call either to them or to the AVX2 forms. ofSamples
 * asks InstructionSet::avx2Active on every call, so a limitTo takes effect at the next call.
 */
#include "engine/HarmonicSums.h"

#include "engine/InstructionSet.h"

template <>
void HarmonicSums::Forms<xsimd::sse2>::ofSamples (const float* angles, const float* hz, float halfRate, int counted, int harmonics,
                                                 float* sums, int n) noexcept
{
    sumHarmonicsOfSamples<Lanes<4>::Float, FourDoubles> (angles, hz, halfRate, counted, harmonics, sums, n);
}

template <>
__m128 HarmonicSums::Forms<xsimd::sse2>::ofFour (__m128 angle, __m128 hz, __m128 halfRate) noexcept
{
    return Oscillator::harmonicSum<Lanes<4>::Float, FourDoubles> (angle, hz, halfRate, Oscillator::numOddHarmonics);
}

void HarmonicSums::ofSamples (const float* angles, const float* hz, float halfRate, int counted, int harmonics, float* sums, int n) noexcept
{
#if QUORVELLE_HAS_AVX2_PATH
    if (InstructionSet::avx2Active())
        return Forms<xsimd::avx2>::ofSamples (angles, hz, halfRate, counted, harmonics, sums, n);
#endif

    Forms<xsimd::sse2>::ofSamples (angles, hz, halfRate, counted, harmonics, sums, n);
}

HarmonicSums::OfFour HarmonicSums::ofFour() noexcept
{
#if QUORVELLE_HAS_AVX2_PATH
    if (InstructionSet::avx2Active())
        return &Forms<xsimd::avx2>::ofFour;
#endif

    // The returned pointer keeps the form chosen at this call: a later limitTo does not change a
    // pointer already taken.
    return &Forms<xsimd::sse2>::ofFour;
}
