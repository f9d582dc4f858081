// processBlock at the common host rates with 512-sample blocks, one voice (mono) or four voices
// sounding (poly). The counter "realtime" is the real-time factor: seconds of audio rendered
// per second of processor time.

#include "processor/ParameterIndices.h"
#include "processor/QuorvelleAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{
    constexpr int blockSize = 512;

    void processBlockBenchmark (benchmark::State& state)
    {
        const auto sampleRate = (double) state.range (0);
        const auto poly = state.range (1) != 0;

        QuorvelleAudioProcessor processor;
        processor.getParameters()[ParameterIndex::arpActive]->setValueNotifyingHost (0.0f);
        processor.getParameters()[ParameterIndex::polyMode]->setValueNotifyingHost (poly ? 1.0f : 0.0f);
        processor.getParameters()[ParameterIndex::decay]->setValueNotifyingHost (1.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer notes, none;
        const auto numNotes = poly ? 4 : 1;

        for (int i = 0; i < numNotes; ++i)
            notes.addEvent (juce::MidiMessage::noteOn (1, 48 + 7 * i, (juce::uint8) 110), 0);

        auto midi = notes;
        processor.processBlock (buffer, midi);

        for (auto _ : state)
        {
            processor.processBlock (buffer, none);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["realtime"] = benchmark::Counter (blockSize / sampleRate,
                                                         benchmark::Counter::kIsIterationInvariantRate);
    }
}

BENCHMARK (processBlockBenchmark)
    ->ArgNames ({ "rate", "poly" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Whatever a processor writes to the user's folders goes to a throw-away one.
    const auto home = std::filesystem::temp_directory_path() / ("quorvelle-benchmark-" + std::to_string (std::random_device()()));
    std::filesystem::create_directories (home);
   #if defined (_WIN32)
    _putenv_s ("APPDATA", home.string().c_str());
   #else
    setenv ("HOME", home.string().c_str(), 1);
   #endif

    {
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return 0;
}
