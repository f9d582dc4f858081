#pragma once

#include "engine/DrumVoice.h"

/**
    Renders four voices side by side, one voice in each lane of the vector unit.

    A voice's samples are bound together by recursions (envelopes, the LFO, the tone, output,
    effect and delay filters), each of which has to wait for its previous sample. Four voices
    share none of them, so running them in the four lanes of a vector does the work of four for
    the price of one. Every lane performs exactly the operations of DrumVoice::render in their
    order, so each voice renders the bits it would render alone; the passes that already run
    many samples side by side (the oscillators, the layers and the filter designs) stay with
    each voice.
*/
class VoiceQuad
{
public:
    static constexpr int numVoices = 4;

    /** True when the four voices can run together: they render in the same mode, with the
        same LFO shape and click switch, and have the same effect stages switched on. Voices that
        receive the same parameter values always can. */
    static bool canRenderTogether (DrumVoice* const (&voices)[numVoices]) noexcept;

    /** Renders count samples (0 to DrumVoice::maxRenderSamples) of each voice into lefts[v] and
        rights[v], bit for bit what voices[v]->render would write; a larger count renders nothing.
        Call it only when canRenderTogether. Allocates nothing and takes no lock. */
    static void render (DrumVoice* const (&voices)[numVoices], float* const (&lefts)[numVoices],
                        float* const (&rights)[numVoices], int count) noexcept;

private:
    struct Passes;
};
