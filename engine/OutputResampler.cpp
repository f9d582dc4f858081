#include "engine/OutputResampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// A piece must leave room in history for the 85 samples that lead it.
constexpr int maxPieceLength = OutputResampler::resamplerBufferSize - numTaps;
} // namespace

OutputResampler::OutputResampler()
    : history (new float[(size_t) resamplerBufferSize]()),
      output (new float[(size_t) resamplerBufferSize]())
{
}

int OutputResampler::pushSamples (const float* src, int count) noexcept
{
    const int taken = std::clamp (count, 0, getMaxPushSamples());

    // Splitting changes no output sample: each piece starts with the inputs that preceded it.
    for (int done = 0; done < taken; done += maxPieceLength)
        filterPiece (src + done, std::min (taken - done, maxPieceLength));

    return taken;
}

void OutputResampler::filterPiece (const float* src, int count) noexcept
{
    float* const h = history.get();
    float* const out = output.get();

    for (int i = 0; i < count; ++i)
    {
        h[historyIndex] = src[i];

        const float* newest = h + historyIndex;
        float y = 0.0f;

        // A fixed order of summation keeps the result identical on every build.
        for (int k = 0; k < numTaps; ++k)
            y += firTaps[(size_t) k] * newest[-k];

        out[numBuffered] = y;
        ++numBuffered;
        ++historyIndex;
    }

    std::memmove (h, h + historyIndex - numTaps, sizeof (float) * (size_t) numTaps);
    historyIndex = numTaps;
}

void OutputResampler::pullSamples (double ratio, int count, float* dst) noexcept
{
    const float* const out = output.get();

    for (int i = 0; i < count; ++i)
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
