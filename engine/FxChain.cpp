/*
 * Runs one voice's effects chain on its own: the constructor sets the filter defaults and prepares
 * for 48000 Hz, prepare redesigns and clears the filters, and process wraps this chain as a
 * one-lane Group.
 */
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
    // The group works in place, so the input is first copied to out.
    if (in != out)
        std::copy (in, in + n, out);

    FxChain* const self[1] = { this };
    Group<1> chain (self);
    chain.process (out, n);
    // Without this, the filters' memories and the reduction's phase and held sample would not
    // carry into the next call.
    chain.storeTo (self);
}
