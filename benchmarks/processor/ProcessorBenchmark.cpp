// processBlock as a host drives it: 512-sample blocks at the common host rates, a note every
// half second, in every mode (A to F) with one voice (mono) or four voices sounding (poly).
// Every other parameter keeps its default, the arpeggiator is off. The counter "realtime" is
// the real-time factor: seconds of audio rendered per second of processor time.

#include "engine/InstructionSet.h"
#include "processor/ParameterIndices.h"
#include "processor/QuorvelleAudioProcessor.h"

#include "../InstructionSetChoice.h"
#include "tools/common/ThrowawayHome.h"

#include <benchmark/benchmark.h>


namespace
{
    constexpr int blockSize = 512;

    void processBlockBenchmark (benchmark::State& state)
    {
        const auto mode = (int) state.range (0);
        const auto poly = state.range (1) != 0;
        const auto sampleRate = (double) state.range (2);

        QuorvelleAudioProcessor processor;
        const auto set = [&processor] (int index, float value) { processor.getParameters()[index]->setValueNotifyingHost (value); };
        set (ParameterIndex::mode, (float) ((mode + 0.5) / 5.999));
        set (ParameterIndex::arpActive, 0.0f);
        set (ParameterIndex::polyMode, poly ? 1.0f : 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        // A chord on every voice played, every half second.
        juce::MidiBuffer notes, none;
        const auto numNotes = poly ? 4 : 1;

        for (int i = 0; i < numNotes; ++i)
        {
            notes.addEvent (juce::MidiMessage::noteOn (1, 48 + 7 * i, (juce::uint8) 110), 0);
            notes.addEvent (juce::MidiMessage::noteOff (1, 48 + 7 * i), blockSize - 1);
        }

        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto blocksPerNote = (int) (sampleRate * 0.5 / blockSize);
        int block = 0;

        for (auto _ : state)
        {
            auto midi = block++ % blocksPerNote == 0 ? notes : none;
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["realtime"] = benchmark::Counter (blockSize / sampleRate,
                                                         benchmark::Counter::kIsIterationInvariantRate);
    }
}

BENCHMARK (processBlockBenchmark)
    ->ArgNames ({ "mode", "poly", "rate" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 0, 1 }, { 44100, 48000, 96000 } })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    applyInstructionSetChoice();

    // Whatever a processor writes to the user's folders goes to a throw-away one.
    const ThrowawayHome home ("quorvelle-benchmark-");
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
