#include "engine/DrumVoice.h"
#include "engine/InstructionSet.h"
#include "engine/ParameterModel.h"

#include "../InstructionSetChoice.h"

#include <benchmark/benchmark.h>

#include <memory>

#if defined(__SSE__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

namespace
{
const bool instructionSetChosen = []
{
    applyInstructionSetChoice();
    return true;
}();

constexpr int chunk = 64;
constexpr int notePeriod = internalSampleRate / 4 / chunk; // a note every quarter second

/** Flushes denormals to zero for its lifetime, as the plug-in's audio callback does: decaying
    envelopes and filter tails would otherwise spend long stretches in slow denormal arithmetic. */
struct DenormalsFlushedToZero
{
#if defined(__SSE__) || defined(_M_X64)
    DenormalsFlushedToZero() { _mm_setcsr (previous | 0x8040); }
    ~DenormalsFlushedToZero() { _mm_setcsr (previous); }

    unsigned int previous = _mm_getcsr();
#endif
};

/** One voice at 192 kHz in 64-sample chunks, a note every quarter second. Argument 0 is the
    mode (0 to 5); argument 1 set to 1 adds every per-sample modulation (full-depth triangle LFO
    on pitch and filter, full sweep, click), which keeps the tone filters' coefficients moving. */
void renderVoice (benchmark::State& state)
{
    auto voice = std::make_unique<DrumVoice> (1);
    voice->prepare (internalSampleRate);

    for (int i = 0; i < numParameters; ++i)
        voice->setParameter (i, parameterDefaults[i]);

    voice->setParameter (0, ((double) state.range (0) + 0.5) / 5.999);

    if (state.range (1) != 0)
    {
        voice->setParameter (5, 1.0);  // SweepRange
        voice->setParameter (8, 1.0);  // LfoDepth
        voice->setParameter (9, 1.0);  // LfoWaveform: triangle
        voice->setParameter (26, 1.0); // MatrixLfoFilter
        voice->setParameter (50, 1.0); // ClickMode: click
    }

    float left[chunk], right[chunk];
    int chunks = 0;
    const DenormalsFlushedToZero flushed;

    for (auto _ : state)
    {
        if (chunks++ % notePeriod == 0)
            voice->noteOn (60, 1.0f);

        voice->render (left, right, chunk);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }

    // Shown in seconds with an SI prefix, e.g. "95.1ns".
    state.counters["per_sample"] = benchmark::Counter (
        (double) chunk, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (renderVoice)
    ->ArgNames ({ "mode", "modulated" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 0, 1 } });
