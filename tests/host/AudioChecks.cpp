// The instrument plays when a host sends it notes, at the common rates, and its synced
// arpeggio follows the host's tempo.

#include "HostAudio.h"
#include "HostCheck.h"

HOST_CHECK (noteSoundsAtCommonRates)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto rateText = juce::String (sampleRate) + " Hz: ";
        auto instance = session.createInstance (sampleRate, 512);

        if (instance == nullptr)
            continue;

        const auto halfSecond = (int) (sampleRate / 2);
        const auto silence = renderAudio (*instance, 512, halfSecond);
        session.expect (peakLevel (silence) == 0.0f, rateText + "silence before any note");

        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
        note.addEvent (juce::MidiMessage::noteOff (1, 60), 20000);

        const auto played = renderAudio (*instance, 512, halfSecond, note);
        const auto peak = peakLevel (played);
        session.expect (peak > 0.05f && peak < 4.0f, rateText + "a note of sensible level, peak " + juce::String (peak));
    }
}

HOST_CHECK (tempoChangeMovesSyncedArpeggio)
{
    // The default sound has the arpeggiator on, synced, at a dotted quarter: 0.75 s at 120 BPM
    // and 0.375 s at 240 BPM. A short decay keeps the steps apart.
    constexpr double sampleRate = 48000.0;

    for (const auto bpm : { 120.0, 240.0 })
    {
        auto instance = session.createInstance (sampleRate, 480);

        if (instance == nullptr)
            return;

        HostPlayHead playHead;
        playHead.bpm = bpm;
        instance->setPlayHead (&playHead);

        if (auto* decay = findParameter (*instance, "Decay"))
            decay->setValueNotifyingHost (0.0f);

        juce::MidiBuffer held;
        held.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);

        const auto audio = renderAudio (*instance, 480, (int) (sampleRate * 2), held);
        const auto onsets = findOnsets (audio, 0.02f);
        instance->setPlayHead (nullptr);

        const auto expectedStep = 60.0 / bpm * 1.5 * sampleRate;
        const auto tempoText = juce::String (bpm) + " BPM: ";

        if (! session.expect (onsets.size() >= 3, tempoText + "at least three steps, found " + juce::String ((int) onsets.size())))
            continue;

        for (size_t i = 1; i < onsets.size(); ++i)
        {
            const auto step = onsets[i] - onsets[i - 1];

            // Steps fall on the 64-sample chunk grid of the internal rate (16 samples here), and
            // the level crosses the threshold a few samples into each note.
            session.expect (std::abs (step - expectedStep) <= 64.0,
                            tempoText + "a step of " + juce::String (expectedStep) + " samples, got " + juce::String (step));
        }
    }
}
