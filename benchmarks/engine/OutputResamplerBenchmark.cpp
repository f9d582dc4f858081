#include "engine/InstructionSet.h"
#include "engine/OutputResampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int hostBlock = 512;

/** One host block of both channels, as the audio callback converts it: just enough internal
    samples pushed into each resampler to cover the block, then the block pulled out of each.
    Argument 0 is the instruction set level (0 baseline, 1 AVX2 where the processor has it),
    argument 1 the host rate. */
void resampleBlock (benchmark::State& state)
{
    const auto requested = (InstructionSet::Level) state.range (0);
    const double ratio = 192000.0 / (double) state.range (1);
    const auto previous = InstructionSet::avx2Active() ? InstructionSet::avx2 : InstructionSet::baseline;
    InstructionSet::limitTo (requested);
    state.SetLabel (InstructionSet::avx2Active() ? "avx2" : "baseline");

    // A decaying tone: ordinary audio, nothing denormal.
    std::vector<float> internal ((size_t) (hostBlock * ratio) + 2);
    for (size_t i = 0; i < internal.size(); ++i)
        internal[i] = 0.5f * std::sin (0.01f * (float) i);

    OutputResampler left, right;
    std::vector<float> hostLeft (hostBlock), hostRight (hostBlock);

    for (auto _ : state)
    {
        const int need = left.samplesReadByPull (ratio, hostBlock) - left.numBuffered;
        left.pushSamples (internal.data(), need);
        right.pushSamples (internal.data(), need);
        left.pullSamples (ratio, hostBlock, hostLeft.data());
        right.pullSamples (ratio, hostBlock, hostRight.data());
        benchmark::DoNotOptimize (hostLeft.data());
        benchmark::DoNotOptimize (hostRight.data());
    }

    InstructionSet::limitTo (previous);
    state.counters["realtime"] = benchmark::Counter (hostBlock / (double) state.range (1),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (resampleBlock)
    ->ArgNames ({ "avx2", "rate" })
    ->ArgsProduct ({ { 0, 1 }, { 44100, 48000, 96000 } })
    ->Unit (benchmark::kMicrosecond);
