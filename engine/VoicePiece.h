#pragma once

/**
    The per-sample values of one piece of a voice's render, from its control values to the tone
    filters' designs: each pass of the render fills some of these arrays for every sample of the
    piece before the next pass reads them, so that the work of different samples can overlap.
*/
struct VoicePiece
{
    /** The longest piece; a render call is cut into pieces of at most this many samples. */
    static constexpr int size = 64;

    // The control values.
    float pitches[size];      // note numbers, 0 to 127
    float levels[size];       // amplitude envelope times the velocity's level
    float noises[size];       // the noise generator's draw
    float clicks[size];       // the click envelope
    float fundamentals[size]; // Hz of the pitch
    float brightnesses[size]; // the tone filters' intensity curve

    // The sources, with the noise and click layers once the layer pass has run.
    float sources[size];

    // The tone filters: cutoffs, and their designs (b1 = 2 b0, b2 = b0; the one-pole's pole).
    float cutoffs[size];
    float cutoffs2[size];
    float tone1B0[size], tone1A1[size], tone1A2[size];
    float tone2Poles[size];
};
