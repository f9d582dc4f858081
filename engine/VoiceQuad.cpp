/*
 * Forwards both calls to VoicePasses<4> when four-lane vectors are compiled in; otherwise
 * canRenderTogether answers false and render writes nothing.
 */
#include "engine/VoiceQuad.h"

#include "engine/VoicePasses.h"

bool VoiceQuad::canRenderTogether (DrumVoice* const (&voices)[numVoices]) noexcept
{
   #if QUORVELLE_HAS_FOUR_LANES
    return VoicePasses<numVoices>::canRenderTogether (voices);
   #else
    (void) voices;
    // With no vector lanes, no group of four qualifies, so render is never meant to be called.
    return false;
   #endif
}

void VoiceQuad::render (DrumVoice* const (&voices)[numVoices], float* const (&lefts)[numVoices],
                        float* const (&rights)[numVoices], int count) noexcept
{
   #if QUORVELLE_HAS_FOUR_LANES
    VoicePasses<numVoices>::render (voices, lefts, rights, count);
   #else
    (void) voices;
    (void) lefts;
    (void) rights;
    (void) count;
   #endif
}
