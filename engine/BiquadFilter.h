#pragma once

#include "engine/BiquadSection.h"
#include "engine/FastMath.h"
#include "engine/LibraryExp.h"

#include <cmath>

/** One second-order (or, for the one-pole types, first-order) recursive filter section in single
    precision, designed by the bilinear transform from a type, a cutoff, a Q and a gain.

    Owners write `type` and `cutoffHz` directly, use setQ() and setGainDb(), then call
    updateCoefficients(): changing a setting alone does not change the sound. The tangent of the
    design comes from fastTan(), so a swept filter can be redesigned before every sample.
    Nothing here allocates. The coefficients (b0, b1, b2, a1, a2) and the memory (x1, x2, y1, y2)
    are the BiquadSection it is, whose recursion it runs.
*/
class BiquadFilter : public BiquadSection<float>
{
public:
    /** The filter types by the number that owners store in `type`. */
    enum Type
    {
        onePoleLowPass = 0,
        onePoleHighPass = 1, // inverted polarity
        lowPass = 2,
        highPass = 3,
        bandPass = 4,
        notch = 5,
        peak = 6,
        lowShelf = 7,
        highShelf = 8
    };

    /** Starts with a cleared history and pass-through coefficients. */
    BiquadFilter() noexcept = default;
    ~BiquadFilter() = default;

    /** Sets the type and the sample rate, clears the history and designs the filter from the
        settings it had; then resets the settings to 0 dB, a quarter of the rate and Q 0.5 without
        redesigning.
    */
    void init (int newType, float newSampleRate) noexcept;

    /** Sets the sample rate in Hz, clears the history and redesigns the filter. */
    void setSampleRate (float newSampleRate) noexcept;

    /** Sets the gain of the peak and shelf types in dB, clamped to -60..60. Does not redesign. */
    void setGainDb (float db) noexcept;

    /** Sets the gain as a linear factor, clamped to 0.001..1000. Does not redesign. */
    void setLinearGain (float gain) noexcept;

    /** Sets Q, at least 0.001. The shelves ignore it. Does not redesign. */
    void setQ (float value) noexcept;

    /** Designs the coefficients from `type`, `cutoffHz`, `q` and `gainDb`. A type outside 0..8
        keeps the previous coefficients.

        The design always has its poles strictly inside the unit circle. Where the single-precision
        design would put one on or outside it (a cutoff so low that its terms drown in the
        rounding, or one at or above half the sample rate), the filter is designed in double
        precision instead, with the cutoff kept below half the rate, and rounded so that it stays
        stable; everywhere else the coefficients are the single-precision design's.
    */
    void updateCoefficients() noexcept;

    /** True when the feedback coefficients a1 and a2 put both poles strictly inside the unit
        circle. */
    static bool isStable (float a1, float a2) noexcept
    {
        // Each sum of floats is exact in double, so the test itself cannot round the wrong way.
        // The conditions are joined without branches, so loops over many designs vectorise.
        const double d1 = a1, d2 = a2;
        return (d2 < 1.0) & (d2 > -1.0) & (1.0 + d1 + d2 > 0.0) & (1.0 - d1 + d2 > 0.0);
    }

    /** For a low-pass swept from sample to sample: the design that updateCoefficients would give
        this filter (its Q and sample rate) with each of n cutoffs, as arrays, b0s, a1s and a2s, with
        b1 = 2 b0 and b2 = b0. The designs of different samples are made side by side. type must be lowPass;
        the filter itself is left as it is. */
    void designLowPasses (const float* cutoffs, float* b0s, float* a1s, float* a2s, int n) const noexcept;

    /** For a one-pole low-pass swept from sample to sample: the pole p that updateCoefficients
        would give this filter with each of n cutoffs (its design is b0 = 1 - p, a1 = -p, the other
        coefficients 0). The filter itself is left as it is. */
    void designOnePoleLowPasses (const float* cutoffs, float* poles, int n) const noexcept;

    /** Clears the history; the coefficients stay. */
    void reset() noexcept;

    /** True unless the history is all zeros (as reset leaves it). */
    bool holdsSignal() const noexcept { return x1 != 0.0f || x2 != 0.0f || y1 != 0.0f || y2 != 0.0f; }

    /** Filters n samples from src into dst; src and dst may be the same array. */
    void process (const float* src, float* dst, int n) noexcept;

    /** The magnitude of the current coefficients' response at a frequency in Hz. */
    float getMagnitude (float hz) const noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    float getGainDb() const noexcept { return gainDb; }
    float getLinearGain() const noexcept { return linearGain; }
    float getQ() const noexcept { return q; }

    float sampleRate = 48000.0f;
    float invSampleRate = 1.0f / 48000.0f;
    float gainDb = 0.0f;
    float q = 0.707f;
    float linearGain = 1.0f;
    int type = lowPass;
    float cutoffHz = 1000.0f;

private:
    /** The exponent of the one-pole types' pole for a cutoff at a sample rate's reciprocal. */
    static float onePoleExponent (float cutoff, float invRate) noexcept
    {
        constexpr float twoPi = 6.28318530717958647692f;
        return -twoPi * cutoff * invRate;
    }

    /** The pole e^exponent (the library's expf), kept inside the unit circle: a cutoff too low
        for the exponential to fall below 1 would put it on the circle, and the float just below 1
        keeps it inside. (A NaN lands there too.) */
    static float onePolePole (float power) noexcept
    {
        return power < 1.0f ? power : 0.99999994f;
    }

    /** designLowPasses' designs, for a compiler to make vector code of. */
    static void designLowPassRange (float quality, float invRate, const float* cutoffs, float* b0s, float* a1s, float* a2s, int n) noexcept;
    static void designLowPassRangeAvx2 (float quality, float invRate, const float* cutoffs, float* b0s, float* a1s, float* a2s, int n) noexcept;

    /** The five coefficients of a second-order section, in the precision they are designed in. */
    template <typename Real>
    struct Coefficients
    {
        Real b0, b1, b2, a1, a2;
    };

    /** Puts a design in force, rounded to float. */
    template <typename Real>
    void setDesign (const Coefficients<Real>& design) noexcept
    {
        setCoefficients ((float) design.b0, (float) design.b1, (float) design.b2, (float) design.a1, (float) design.a2);
    }

    /** The low-pass, high-pass, band-pass or notch section for the tangent term k and quality q. */
    template <typename Real>
    static Coefficients<Real> designSection (int type, Real k, Real q) noexcept;

    /** The peak or shelf section of `type` for the tangent term k, with the gain and Q set. */
    template <typename Real>
    Coefficients<Real> designPeakOrShelf (Real k) const noexcept;

    void updatePeakOrShelfCoefficients (float k) noexcept;

    /** The second-order design in double precision, rounded to stable float coefficients. */
    void updateCoefficientsStably() noexcept;
};

// Inline because swept filters are redesigned before every sample; the peak and the shelves,
// which need a power and a square root and are only redesigned when a setting changes, stay out
// of line.
inline void BiquadFilter::updateCoefficients() noexcept
{
    // Each type computes only the terms it reads: the one-pole types need neither the tangent
    // nor the gain, the rest no exponential.
    if (type == onePoleLowPass || type == onePoleHighPass)
    {
        const float p = onePolePole (LibraryExp::exp (onePoleExponent (cutoffHz, invSampleRate)));

        if (type == onePoleLowPass)
        {
            b0 = 1.0f - p;
            b1 = 0.0f;
        }
        else
        {
            b0 = -p;
            b1 = p;
        }

        b2 = 0.0f;
        a1 = -p;
        a2 = 0.0f;
        return;
    }

    if (type < lowPass || type > highShelf)
        return;

    const float k = fastTan (2.0f * cutoffHz * invSampleRate);

    if (type > notch)
        updatePeakOrShelfCoefficients (k);
    else
        setDesign (designSection (type, k, q));

    if (! isStable (a1, a2))
        updateCoefficientsStably();
}

template <typename Real>
inline BiquadFilter::Coefficients<Real> BiquadFilter::designSection (int type, Real k, Real q) noexcept
{
    const Real kk = k * k;
    const Real kOverQ = k / q;
    const Real n = Real (1) / (Real (1) + kOverQ + kk);

    Coefficients<Real> s;
    s.a1 = Real (2) * (kk - Real (1)) * n;
    s.a2 = (Real (1) - kOverQ + kk) * n;

    switch (type)
    {
        case lowPass:
            s.b0 = kk * n;
            s.b1 = Real (2) * s.b0;
            s.b2 = kk * n;
            break;

        case highPass:
            s.b0 = n;
            s.b1 = Real (-2) * n;
            s.b2 = n;
            break;

        case bandPass:
            s.b0 = kOverQ * n;
            s.b1 = Real (0);
            s.b2 = -kOverQ * n;
            break;

        default: // notch
            s.b0 = (Real (1) + kk) * n;
            s.b1 = Real (2) * (kk - Real (1)) * n;
            s.b2 = (Real (1) + kk) * n;
            break;
    }

    return s;
}

inline void BiquadFilter::process (const float* src, float* dst, int n) noexcept
{
    // A working copy, so the compiler need not assume that writing dst touches the memory.
    BiquadSection<float> section = *this;

    for (int i = 0; i < n; ++i)
        dst[i] = section.processSample (src[i]);

    static_cast<BiquadSection<float>&> (*this) = section;
}
