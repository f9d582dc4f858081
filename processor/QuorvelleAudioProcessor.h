#pragma once

#include "engine/DrumVoice.h"
#include "engine/NoteScheduler.h"
#include "engine/OutputResampler.h"
#include "engine/ParameterModel.h"
#include "processor/AsyncCallback.h"
#include "processor/AudioThreadIdentity.h"
#include "processor/EngineReadout.h"
#include "processor/MidiLearnMap.h"
#include "processor/ParameterHandover.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

/**
    The instrument as the host drives it: one stereo output, MIDI in, 51 parameters, four voices
    rendered at 192000 Hz and resampled to the host's rate.

    Threads. The engine (voices, scheduler, resamplers) belongs to the audio thread: only the
    audio callback, and before any audio has run the constructor, touch it. A parameter change
    made on the audio thread (host automation, MIDI-learned controllers) reaches the engine at
    once; a change from any other thread is handed over lock-free and applied before the next
    rendered chunk, as is a request to reset the voices (a state restore). The editor reads only
    atomics: the voices' lamp values, the published readout values and the parameters' own
    values. The MIDI-learn map is lock-free. The program name and the preset category are never
    touched by the audio thread and are guarded by a small lock of their own.
*/
class QuorvelleAudioProcessor : public juce::AudioProcessor,
                                public juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int numVoices = 4;

    /** Internal-rate samples each block buffer holds. */
    static constexpr int blockBufferSize = 32768;

    /** The longest chunk the engine renders between two looks at the MIDI. */
    static constexpr int maxChunkSamples = 64;

    /** The most internal samples one rendering pass may produce: the resamplers keep 85 history
        samples in front of each push in buffers of 32768. */
    static constexpr int maxPassSamples = blockBufferSize - OutputResampler::numFirTaps;

    /** The MIDI limit that stands for "the rest of the block". */
    static constexpr int restOfBlock = 999999;

    QuorvelleAudioProcessor();
    ~QuorvelleAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    /** Records the ratio of the internal rate to sampleRate; nothing is allocated or reset. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    /** Follows the host tempo, renders the engine in chunks of at most 64 internal samples with
        the block's MIDI handed over chunk by chunk, and resamples the result into channels 0 and
        1. Blocks longer than one pass allows are served in several passes. The MIDI buffer is
        empty afterwards. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;

    /** The name of the one program, whatever the index. Message and host threads. */
    const juce::String getProgramName (int index) override;

    /** Renames the one program, whatever the index, and refreshes an open editor's preset label
        (at once on the message thread, soon after from any other thread). */
    void changeProgramName (int index, const juce::String& newName) override;

    /** Writes the state block: the parameter tree's XML with a last child "PresetName" holding
        the program name, in the framework's binary XML wrapper. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores from a state block: renames the program after its first "PresetName", replaces
        the parameter values when the root is the instrument's, then, whatever the block held,
        routes all 51 values to the engine again and resets the voices' running state. Safe on
        any thread while audio runs: the engine receives both through the hand-over.

        The block comes from a host's project, so its text is checked before it is parsed (size,
        UTF-8, plain flat XML, numbers a float can hold); a block refused there is treated like
        one that does not parse. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Restores the preset file of category and name; a byte-order mark in front is skipped.
        False, with nothing changed, when the file cannot be restored: there is no such regular
        file of at most 1 MB, either text could address a file outside the presets folder, or
        the content is not a state of this instrument that the restore accepts. Message and host
        threads. */
    bool loadPreset (const juce::String& category, const juce::String& name);

    /** Writes the current state as the preset file of category and name (creating its folders),
        then renames the program to name. The old file is replaced only by a complete new one.
        False, with no file or folder of its own left behind and the program's name unchanged,
        when the names break the rule of findPresetSaveProblem or the write fails; what was there
        before (a link to a library that is not reachable, a folder another instance has just
        made) stays. */
    bool savePreset (const juce::String& category, const juce::String& name);

    /** The bytes of a preset file holding the current state: the XML text of the state block,
        without its header and final zero. */
    juce::MemoryBlock createPresetFileData();

    /** Restores a preset file's bytes as loadPreset does once it has read them: a byte-order mark
        in front is skipped, and false, with nothing changed, when they are not a state of this
        instrument that the restore accepts. */
    bool restorePresetFileData (juce::MemoryBlock content);

    /** True exactly for no input and one stereo output. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Routes a change of parameter parameterIndex to the engine: ArpRepeat, ArpOct, ArpSpeed,
        ArpSync, ArpActive and PolyMode to the scheduler, every other one to all four voices.
        Applied at once on the audio thread (and during construction), handed over from any
        other thread. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Routes every parameter's current value to the engine again, in index order. */
    void refreshAllParameters();

    /** Asks for the voices' running state to be reset after every change routed before this
        call has reached the engine (at once during construction or on the audio thread). */
    void requestVoiceReset();

    /** The current normalised value of parameter index (0 to 50). Any thread. */
    float getParameterValue (int index) const;

    /** The editor's readout text of parameter index at value. The texts of ArpSpeed, DelayLeft
        and DelayRight come from the engine's current settings, not from value. Allocates. */
    juce::String getParameterDisplayText (int index, float value) const;

    //==============================================================================
    /** The controller bound to parameterIndex, or -1. Message thread. */
    int getMidiLearnController (int parameterIndex) const;

    /** Arms parameterIndex (0 to 50): the next control change binds it. Message thread. */
    void startMidiLearn (int parameterIndex);

    /** Removes parameterIndex's binding, keeping the order of the others. Message thread. */
    void removeMidiLearn (int parameterIndex);

    /** Binds the armed parameter, if any, to controller, as a control change would; audio
        thread. */
    void assignMidiLearnController (int controller);

    /** The armed parameter index, or -1. */
    int getMidiLearnParameter() const;

    /** The bindings in the order in which they were made. Message thread; allocates. */
    std::vector<MidiLearnEntry> getMidiLearnEntries() const;

    //==============================================================================
    /** The category folder of the current preset, empty until the editor records one. Message
        and host threads. */
    juce::String getCurrentPresetCategory() const;
    void setCurrentPresetCategory (const juce::String& category);

    //==============================================================================
    /** Renders one chunk: the scheduler starts the chunk's notes, then voice 0 (mono) or all
        four voices (poly) are rendered and summed into left and right, which are overwritten.
        count may be 0 to 128; a larger count renders nothing. Audio thread. */
    void renderVoices (float* left, float* right, int count);

    /** Starts note (a MIDI note number, arpeggiator octaves added) at velocity (0 to 1) on
        voices[voice]. Audio thread. */
    void triggerVoice (int voice, int note, float velocity);

    //==============================================================================
private:
    // Declared before the parameter tree: its parameters call the listener, which relies on
    // these from the first moment to the last.
    AudioThreadIdentity audioThread;
    ParameterHandover handover;
    EngineReadout readout;
    std::atomic<bool> constructing { true };

public:
    juce::AudioProcessorValueTreeState apvts;
    std::array<DrumVoice, numVoices> voices;
    NoteScheduler scheduler;
    OutputResampler resamplerL;
    OutputResampler resamplerR;

    /** internalSampleRate divided by the host's rate; 1 until the first prepareToPlay. */
    std::atomic<double> resampleRatio { 1.0 };

private:
    MidiLearnMap midiLearnMap;
    juce::String currentPresetCategory;
    std::unique_ptr<float[]> blockBufferL;
    std::unique_ptr<float[]> blockBufferR;
    juce::String programName;
    mutable std::mutex namesLock; // programName and currentPresetCategory; never the audio thread

    juce::MidiBufferIterator nextMidiEvent, endOfMidi; // the block's events not handled yet
    AsyncCallback presetLabelRefresh;

    bool appliesDirectly() const noexcept;

    /** Takes the program name and, where the root is ours, the parameter values from a parsed
        state (nothing from null), then has the engine hear every value again and the voices
        start afresh. */
    void restoreState (std::unique_ptr<juce::XmlElement> xml);
    void applyParameter (int index, float value);
    void applyPendingChanges();
    void resetVoices();
    void followHostTempo();
    void renderPass (float* left, float* right, int numSamples, int firstSample, int lastMidiLimit, double ratio);
    void processMidiUntil (int limit);
    void handleMidiMessage (const juce::uint8* data, int numBytes);
    void handleController (int controller, int value);
    void refreshEditorPresetLabel();
    void loadDefaultPreset();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelleAudioProcessor)
};
