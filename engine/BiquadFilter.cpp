#include "BiquadFilter.h"

#include "engine/InstructionSet.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float sqrtTwo = 1.41421354f;

    /** How many of the n designs would put a pole on or outside the unit circle. */
    int countUnstable (const float* a1, const float* a2, int n) noexcept
    {
        int unstable = 0;

        for (int i = 0; i < n; ++i)
            unstable += ! BiquadFilter::isStable (a1[i], a2[i]);

        return unstable;
    }
}

void BiquadFilter::init (int newType, float newSampleRate) noexcept
{
    type = newType;
    setSampleRate (newSampleRate);
    setGainDb (0.0f);
    cutoffHz = newSampleRate / 4.0f;
    q = 0.5f;
}

void BiquadFilter::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    invSampleRate = 1.0f / newSampleRate;
    reset();
    updateCoefficients();
}

void BiquadFilter::setGainDb (float db) noexcept
{
    gainDb = std::min (std::max (db, -60.0f), 60.0f);
    linearGain = std::pow (10.0f, gainDb / 20.0f);
}

void BiquadFilter::setLinearGain (float gain) noexcept
{
    linearGain = std::min (std::max (gain, 0.001f), 1000.0f);
    gainDb = 20.0f * std::log10 (linearGain);
}

void BiquadFilter::setQ (float value) noexcept
{
    q = std::max (0.001f, value);
}

void BiquadFilter::designLowPassRange (float quality, float invRate, const float* cutoffs, float* b0s, float* a1s,
                                       float* a2s, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto section = designSection (lowPass, fastTan (2.0f * cutoffs[i] * invRate), quality);
        b0s[i] = section.b0;
        a1s[i] = section.a1;
        a2s[i] = section.a2;
    }
}

#if QUORVELLE_HAS_AVX2_PATH
QUORVELLE_AVX2_TARGET void BiquadFilter::designLowPassRangeAvx2 (float quality, float invRate, const float* cutoffs,
                                                                 float* b0s, float* a1s, float* a2s, int n) noexcept
{
    designLowPassRange (quality, invRate, cutoffs, b0s, a1s, a2s, n);
}
#endif

void BiquadFilter::designLowPasses (const float* cutoffs, float* b0s, float* a1s, float* a2s, int n) const noexcept
{
   #if QUORVELLE_HAS_AVX2_PATH
    if (InstructionSet::avx2Active())
        designLowPassRangeAvx2 (q, invSampleRate, cutoffs, b0s, a1s, a2s, n);
    else
   #endif
        designLowPassRange (q, invSampleRate, cutoffs, b0s, a1s, a2s, n);

    if (countUnstable (a1s, a2s, n) == 0)
        return;

    // Rare: the designs that single precision cannot keep stable are made as updateCoefficients
    // makes them.
    for (int i = 0; i < n; ++i)
    {
        if (BiquadFilter::isStable (a1s[i], a2s[i]))
            continue;

        auto filter = *this;
        filter.cutoffHz = cutoffs[i];
        filter.updateCoefficients();
        b0s[i] = filter.b0;
        a1s[i] = filter.a1;
        a2s[i] = filter.a2;
    }
}

void BiquadFilter::designOnePoleLowPasses (const float* cutoffs, float* poles, int n) const noexcept
{
    for (int i = 0; i < n; ++i)
        poles[i] = onePoleExponent (cutoffs[i], invSampleRate);

    LibraryExp::exp (poles, poles, n);

    for (int i = 0; i < n; ++i)
        poles[i] = onePolePole (poles[i]);
}

void BiquadFilter::reset() noexcept
{
    x1 = x2 = y1 = y2 = 0.0f;
}

template <typename Real>
BiquadFilter::Coefficients<Real> BiquadFilter::designPeakOrShelf (Real k) const noexcept
{
    // Peak and shelves: a boost form, and for a cut its exact inverse with the same |gain|: the
    // cut swaps the boost's numerator and denominator. Each polynomial is multiplied by the
    // reciprocal of the leading denominator term, in single precision, as every stored preset
    // has always been heard.
    const Real kk = k * k;
    const Real kOverQ = k / (Real) q;
    const Real a = std::pow (Real (10), std::abs ((Real) gainDb) / Real (20));
    const bool boost = gainDb >= 0.0f;

    // Numerator and denominator polynomials of the boost form.
    Real num0, num1, num2, den0, den1, den2;

    if (type == peak)
    {
        const Real aOverQTimesK = (a / (Real) q) * k;
        num0 = Real (1) + aOverQTimesK + kk;
        num1 = Real (2) * (kk - Real (1));
        num2 = Real (1) - aOverQTimesK + kk;
        den0 = Real (1) + kOverQ + kk;
        den1 = Real (2) * (kk - Real (1));
        den2 = Real (1) - kOverQ + kk;
    }
    else
    {
        const Real sqrtTwoA = std::sqrt (Real (2) * a);

        if (type == lowShelf)
        {
            num0 = Real (1) + sqrtTwoA * k + a * kk;
            num1 = Real (2) * (a * kk - Real (1));
            num2 = Real (1) - sqrtTwoA * k + a * kk;
        }
        else
        {
            num0 = a + sqrtTwoA * k + kk;
            num1 = Real (2) * (kk - a);
            num2 = a - sqrtTwoA * k + kk;
        }

        den0 = Real (1) + (Real) sqrtTwo * k + kk;
        den1 = Real (2) * (kk - Real (1));
        den2 = Real (1) - (Real) sqrtTwo * k + kk;
    }

    if (! boost)
    {
        std::swap (num0, den0);
        std::swap (num1, den1);
        std::swap (num2, den2);
    }

    const Real normaliser = Real (1) / den0;
    return { num0 * normaliser, num1 * normaliser, num2 * normaliser, den1 * normaliser, den2 * normaliser };
}

void BiquadFilter::updatePeakOrShelfCoefficients (float k) noexcept
{
    setDesign (designPeakOrShelf (k));
}

void BiquadFilter::updateCoefficientsStably() noexcept
{
    // The same design with every term in double, from a tangent argument kept inside the range
    // where the tangent approximation holds (0 < x < 1 is 0 Hz to half the rate).
    constexpr double smallestArgument = 1.0e-9, largestArgument = 0.95;
    double x = 2.0 * (double) cutoffHz / (double) sampleRate;

    if (! (x >= smallestArgument)) // NaN included
        x = smallestArgument;
    else if (x > largestArgument)
        x = largestArgument;

    const double t = 1.0 - x * x;
    const double k = x * (0.31583526 - 0.0187108 * t + 1.27365776 / t);

    const auto section = type > notch ? designPeakOrShelf (k) : designSection (type, k, (double) q);
    setDesign (section);

    // Rounding to float can still move a pole near z = 1 onto or past the circle: a2 is kept
    // inside (-1, 1) and a1 then inside (-1 - a2, 1 + a2), a step of one float at a time.
    if (! (a2 < 1.0f))
        a2 = 0.99999994f;
    else if (! (a2 > -1.0f))
        a2 = -0.99999994f;

    for (int step = 0; step < 64 && ! (1.0 + (double) a1 + (double) a2 > 0.0); ++step)
        a1 = std::nextafter (a1, 2.0f);

    for (int step = 0; step < 64 && ! (1.0 - (double) a1 + (double) a2 > 0.0); ++step)
        a1 = std::nextafter (a1, -2.0f);
}

template BiquadFilter::Coefficients<float> BiquadFilter::designPeakOrShelf (float) const noexcept;
template BiquadFilter::Coefficients<double> BiquadFilter::designPeakOrShelf (double) const noexcept;

float BiquadFilter::getMagnitude (float hz) const noexcept
{
    // |H|^2 written with phi = sin^2 (w / 2), which stays accurate at low frequencies.
    const double s = std::sin (3.141592653589793 * (double) hz / (double) sampleRate);
    const double phi = s * s;
    const double nb0 = b0, nb1 = b1, nb2 = b2, da1 = a1, da2 = a2;

    const double num = (nb0 + nb1 + nb2) * (nb0 + nb1 + nb2)
                     - 4.0 * (nb0 * nb1 + 4.0 * nb0 * nb2 + nb1 * nb2) * phi
                     + 16.0 * nb0 * nb2 * phi * phi;
    const double den = (1.0 + da1 + da2) * (1.0 + da1 + da2)
                     - 4.0 * (da1 + 4.0 * da2 + da1 * da2) * phi
                     + 16.0 * da2 * phi * phi;

    return (float) std::sqrt (num / den);
}
