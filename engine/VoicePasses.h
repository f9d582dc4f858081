#pragma once

#include "engine/DrumVoice.h"

/**
    The render of DrumVoice, written once for one voice (n = 1) or for four voices side by side
    (n = 4), one voice in each lane of a vector.

    A voice's samples are bound together by recursions (envelopes, the LFO, noise, the tone,
    output, effect and delay filters, mode E's self-modulating oscillator), each of which has to
    wait for its previous sample. Four voices share none of them, so running them in the four
    lanes of a vector does the work of four for the price of one; each lane performs exactly the
    operations that one voice alone performs, in their order, so every voice renders the same
    bits either way. The passes that already run many samples side by side (the oscillators, the
    layers and the tone filters' designs) run for each voice.

    A render is cut into pieces of VoicePiece::size samples, and each piece goes through the
    passes in turn: the control values of every sample, the sources, the layers and designs,
    the filters, the effects chain, the output gain and the delay.
*/
template <int n>
class VoicePasses
{
public:
    using Voices = const PerLane<DrumVoice*, n>&;
    using Outputs = const PerLane<float*, n>&;

    /** True when the voices can run together: they render in the same mode, with the same LFO
        shape and click switch, and have the same effect stages switched on. Voices that
        receive the same parameter values always can. */
    static bool canRenderTogether (Voices voices) noexcept;

    /** Renders count samples (0 to DrumVoice::maxRenderSamples) of each voice into lefts[v] and
        rights[v], as DrumVoice::render says; a larger count renders nothing. For more than one
        voice, call it only when canRenderTogether. Allocates nothing and takes no lock. */
    static void render (Voices voices, Outputs lefts, Outputs rights, int count) noexcept;

private:
    struct Passes;
};

extern template class VoicePasses<1>;
#if QUORVELLE_HAS_FOUR_LANES
extern template class VoicePasses<4>;
#endif
