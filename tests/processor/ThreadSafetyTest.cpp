// Drives one processor from three threads at once, as a host does: the audio thread renders
// with notes and controllers, the message thread automates every parameter, arms and removes
// MIDI learning and reads the editor's values, and a host thread restores and renames. Run
// under ThreadSanitizer it must report nothing; in any build the output must stay finite.

#include "ProcessorTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

TEST (ProcessorThreads, AutomationLearningAndRestoresFromOtherThreadsNeverRaceWithRendering)
{
    QuorvelleAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    constexpr int numBlocks = 300;
    std::atomic<bool> audioFinished { false };
    std::atomic<bool> outputFinite { true };

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 48, (juce::uint8) 100), block % 256);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, block % 4, block % 128), (block * 7) % 256);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 331) % 16384), 100);
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (block + 24) % 48), 200);
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        outputFinite = false;
        }

        audioFinished = true;
    });

    std::thread hostThread ([&]
    {
        for (int round = 0; ! audioFinished; ++round)
        {
            processor.refreshAllParameters();
            processor.requestVoiceReset();
            processor.changeProgramName (0, "Restore " + juce::String (round));
            EXPECT_TRUE (processor.getProgramName (0).startsWith ("Restore"));
            processor.setCurrentPresetCategory ("Kicks - Hard");
            std::this_thread::yield();
        }
    });

    juce::Random random (1234);

    while (! audioFinished)
    {
        for (int index = 0; index < numParameters; ++index)
            processor.getParameters()[index]->setValueNotifyingHost (random.nextFloat());

        processor.startMidiLearn (random.nextInt (numParameters));
        processor.removeMidiLearn (random.nextInt (numParameters));
        processor.getMidiLearnController (random.nextInt (numParameters));
        EXPECT_LE (processor.getMidiLearnEntries().size(), (size_t) numParameters);

        for (int index = 0; index < numParameters; ++index)
            EXPECT_TRUE (processor.getParameterDisplayText (index, processor.getParameterValue (index)).isNotEmpty());

        for (auto& voice : processor.voices)
            EXPECT_LE (voice.activityLevel.load() + std::abs (voice.lfoDisplayValue.load()), 3.0f);

        EXPECT_TRUE (processor.getCurrentPresetCategory().isEmpty() || processor.getCurrentPresetCategory() == "Kicks - Hard");
    }

    audioThread.join();
    hostThread.join();

    EXPECT_TRUE (outputFinite);
}

TEST (ProcessorThreads, ACallbackMovingBetweenThreadsNeverRacesWithTheirOwnOrAnotherThreadsAutomation)
{
    // Hosts that render on several cores call the callback from different worker threads over
    // time, never two at once. Here two workers take turns, block by block, and each automates
    // while the other renders; a third thread automates all the while.
    QuorvelleAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);

    constexpr int numBlocks = 200;
    std::atomic<int> turn { 0 };
    std::atomic<bool> finished { false };
    std::atomic<bool> outputFinite { true };

    const auto worker = [&] (int parity)
    {
        juce::Random random (parity + 1);
        juce::AudioBuffer<float> buffer (2, 128);

        while (true)
        {
            const auto current = turn.load (std::memory_order_acquire);

            if (current >= numBlocks)
                break;

            if (current % 2 != parity)
            {
                // The other worker renders: automate meanwhile.
                processor.getParameters()[random.nextInt (numParameters)]->setValueNotifyingHost (random.nextFloat());
                std::this_thread::yield();
                continue;
            }

            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + current % 48, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        outputFinite = false;

            turn.store (current + 1, std::memory_order_release);
        }
    };

    std::thread first (worker, 0), second (worker, 1);
    std::thread automation ([&]
    {
        juce::Random random (99);

        while (! finished)
        {
            processor.getParameters()[random.nextInt (numParameters)]->setValueNotifyingHost (random.nextFloat());
            processor.getParameterDisplayText (ParameterIndex::delayLeft, 0.0f);
        }
    });

    first.join();
    second.join();
    finished = true;
    automation.join();

    EXPECT_TRUE (outputFinite);
}
