// Built for AVX2 alone (engine/CMakeLists.txt), and run only once InstructionSet has found AVX2.
// No code built here may be shared with the baseline files: an inline function that they use
// too, built here for AVX2, could be the copy the linker keeps for them (a crash on a processor
// without AVX2). So the two forms take everything they call inline ("flatten"), and a test
// checks that this file defines no function but them.
#include "engine/HarmonicSums.h"

#if QUORVELLE_HAS_AVX2_PATH
template <>
__attribute__ ((flatten)) void HarmonicSums::Forms<xsimd::avx2>::ofSamples (const float* angles, const float* hz, float halfRate, int counted, int harmonics,
                                                 float* sums, int n) noexcept
{
    using Double = DoubleHalves<xsimd::batch<double, xsimd::avx2>>;
    sumHarmonicsOfSamples<xsimd::batch<float, xsimd::avx2>, Double> (angles, hz, halfRate, counted, harmonics, sums, n);
}

template <>
__attribute__ ((flatten)) __m128 HarmonicSums::Forms<xsimd::avx2>::ofFour (__m128 angle, __m128 hz, __m128 halfRate) noexcept
{
    // Four doubles fit one vector; the floats take the low half of one, the rest zero.
    using Float = xsimd::batch<float, xsimd::avx2>;
    using Double = xsimd::batch<double, xsimd::avx2>;
    const auto wide = [] (__m128 x) { return Float (_mm256_zextps128_ps256 (x)); };
    return _mm256_castps256_ps128 (Oscillator::harmonicSum<Float, Double> (wide (angle), wide (hz), wide (halfRate),
                                                                          Oscillator::numOddHarmonics));
}
#endif
