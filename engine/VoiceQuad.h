#pragma once

#include "engine/DrumVoice.h"

/**
    Renders four voices side by side, one voice in each lane of a vector, through the same passes
    that render a voice alone (VoicePasses): each voice renders the bits it would render alone,
    for about the cost of one.
*/
class VoiceQuad
{
public:
    static constexpr int numVoices = 4;

    /** True when the four voices can run together: they render in the same mode, with the
        same LFO shape and click switch, and have the same effect stages switched on. Voices that
        receive the same parameter values always can. Never on a processor without vector lanes. */
    static bool canRenderTogether (DrumVoice* const (&voices)[numVoices]) noexcept;

    /** Renders count samples (0 to DrumVoice::maxRenderSamples) of each voice into lefts[v] and
        rights[v], bit for bit what voices[v]->render would write; a larger count renders nothing.
        Call it only when canRenderTogether. Allocates nothing and takes no lock. */
    static void render (DrumVoice* const (&voices)[numVoices], float* const (&lefts)[numVoices],
                        float* const (&rights)[numVoices], int count) noexcept;
};
