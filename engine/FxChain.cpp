#include "FxChain.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

FxChain::FxChain() noexcept
{
    hiPass.type = BiquadFilter::highPass;
    hiPass.setQ (0.6f);
    hiPass.cutoffHz = 10.0f;

    lowShelf.type = BiquadFilter::lowShelf;
    lowShelf.cutoffHz = 90.0f;
    lowShelf.setQ (0.707f);
    lowShelf.setGainDb (0.0f);

    highShelf.type = BiquadFilter::highShelf;
    highShelf.cutoffHz = 4000.0f;
    highShelf.setQ (0.707f);
    highShelf.setGainDb (0.0f);

    prepare (48000);
}

void FxChain::prepare (int newSampleRate) noexcept
{
    sampleRate = newSampleRate;

    for (auto* filter : { &hiPass, &lowShelf, &highShelf })
        filter->setSampleRate ((float) newSampleRate);

    reset();
}

void FxChain::reset() noexcept
{
    for (auto* filter : { &hiPass, &lowShelf, &highShelf })
        filter->reset();

    reduxPhase = 0.0f;
}

void FxChain::process (const float* in, float* out, int n) noexcept
{
    // The voice never passes more than one piece; longer runs are cut up rather than overrun the
    // scratch buffer, with the same result as separate calls.
    for (int start = 0; start < n; start += maxBlockSize)
        processBlock (in + start, out + start, std::min (maxBlockSize, n - start));
}

void FxChain::processBlock (const float* in, float* out, int n) noexcept
{
    // Without the folder and the distortion every stage is cheap, and running all of them in one
    // loop lets the three filters' recursions overlap instead of waiting for each other.
    if (! folds() && ! distorts())
    {
        if (reduces())
            processFiltersAndReduction<true> (in, out, n);
        else
            processFiltersAndReduction<false> (in, out, n);

        return;
    }

    // Each stage reads its amount once, so a change from another thread lands between stages.
    float scratch[maxBlockSize];

    hiPass.process (in, scratch, n);

    if (const float amount = fold; amount > 0.0f)
    {
        const float g = foldDrive (amount);

        for (int i = 0; i < n; ++i)
            scratch[i] = std::sin (scratch[i] * g);
    }

    if (const float amount = distort; amount > 0.0f)
    {
        const float k = distortDrive (amount);

        for (int i = 0; i < n; ++i)
            scratch[i] = std::tanh (k * scratch[i]);
    }

    if (const float ratio = reduxRatio; ratio < 1.0f)
    {
        float phase = reduxPhase, held = reduxHeld;

        for (int i = 0; i < n; ++i)
            scratch[i] = reduce (scratch[i], ratio, phase, held);

        reduxPhase = phase;
        reduxHeld = held;
    }

    lowShelf.process (scratch, scratch, n);
    highShelf.process (scratch, out, n);
}

template <bool reduction>
void FxChain::processFiltersAndReduction (const float* in, float* out, int n) noexcept
{
    BiquadFilter first = hiPass, second = lowShelf, third = highShelf;
    const float ratio = reduxRatio;
    float phase = reduxPhase, held = reduxHeld;

    for (int i = 0; i < n; ++i)
    {
        float x = first.processSample (in[i]);

        if constexpr (reduction)
            x = reduce (x, ratio, phase, held);

        out[i] = third.processSample (second.processSample (x));
    }

    hiPass = first;
    lowShelf = second;
    highShelf = third;
    reduxPhase = phase;
    reduxHeld = held;
}
