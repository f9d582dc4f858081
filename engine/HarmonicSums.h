#pragma once

#include "engine/InstructionSet.h"
#include "engine/Oscillator.h"

/**
    Oscillator::harmonicSum for many sums side by side, in the widest vectors that the instruction
    set in use (InstructionSet) allows: the same body, built once for SSE2 and once for AVX2,
    gives every lane the bits of the plain sum.
*/
class HarmonicSums
{
public:
    /** sums[i] = Oscillator::harmonicSum (angles[i], hz[i], halfRate, harmonics) for i < n: the
        samples of one oscillator side by side. Every sample counts at least the first `counted`
        harmonics below halfRate, so those skip the test. n is a multiple of eight and the arrays
        are 32-byte aligned. */
    static void ofSamples (const float* angles, const float* hz, float halfRate, int counted, int harmonics, float* sums, int n) noexcept;

    /** The sums of four oscillators, one per lane, over all their harmonics below their halfRate.
        The plain vector type crosses between the forms, which are built for different
        instruction sets, so that no code of one is shared with the other. */
    using OfFour = __m128 (*) (__m128 angle, __m128 hz, __m128 halfRate);

    /** The form of the four oscillators' sums for the instruction set in use now. */
    static OfFour ofFour() noexcept;

    /** The forms for one instruction set (an xsimd architecture): each built in a file compiled
        for that instruction set only, from xsimd's types of that architecture only. */
    template <typename Arch>
    struct Forms
    {
        static void ofSamples (const float* angles, const float* hz, float halfRate, int counted, int harmonics, float* sums, int n) noexcept;
        static __m128 ofFour (__m128 angle, __m128 hz, __m128 halfRate) noexcept;
    };
};

/** The sums of the samples side by side in Float's lanes, their doubles in Double's: harmonic by
    harmonic across all of them, so that each sample's sum still takes its terms in order but the
    sums of different samples never wait for each other. */
template <typename Float, typename Double>
void sumHarmonicsOfSamples (const float* angles, const float* hz, float halfRate, int counted, int harmonics, float* sums, int n) noexcept
{
    constexpr int lanes = (int) Float::size, most = 64 / lanes;
    Double running[most];
    const Float half (halfRate);

    for (int start = 0; start < n; start += 64)
    {
        const int vectors = (n - start < 64 ? n - start : 64) / lanes;

        for (int j = 0; j < vectors; ++j)
            running[j] = Double (0.0);

        for (int k = 0; k < counted; ++k)
            for (int j = 0; j < vectors; ++j)
                running[j] = Oscillator::addCountedHarmonic (k, Float::load_aligned (angles + start + j * lanes), running[j]);

        for (int k = counted; k < harmonics; ++k)
            for (int j = 0; j < vectors; ++j)
            {
                const int i = start + j * lanes;
                running[j] = Oscillator::addHarmonic (k, Float::load_aligned (angles + i), Float::load_aligned (hz + i), half, running[j]);
            }

        for (int j = 0; j < vectors; ++j)
            Widening<Float, Double>::narrow (running[j]).store_aligned (sums + start + j * lanes);
    }
}

template <> void HarmonicSums::Forms<xsimd::sse2>::ofSamples (const float*, const float*, float, int, int, float*, int) noexcept;
template <> __m128 HarmonicSums::Forms<xsimd::sse2>::ofFour (__m128, __m128, __m128) noexcept;
#if QUORVELLE_HAS_AVX2_PATH
template <> void HarmonicSums::Forms<xsimd::avx2>::ofSamples (const float*, const float*, float, int, int, float*, int) noexcept;
template <> __m128 HarmonicSums::Forms<xsimd::avx2>::ofFour (__m128, __m128, __m128) noexcept;
#endif
