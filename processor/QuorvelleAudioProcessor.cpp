#include "processor/QuorvelleAudioProcessor.h"

#include "editor/QuorvelleAudioProcessorEditor.h"
#include "engine/VoiceQuad.h"
#include "processor/FactoryLibrary.h"
#include "processor/ParameterIndices.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginSettings.h"
#include "processor/PresetFiles.h"
#include "processor/StoredFiles.h"
#include "processor/StoredText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr int maxVoiceRenderSamples = 128;

    constexpr juce::uint32 stateBlockMagic = 0x21324356; // "VC2!"
    constexpr int stateBlockHeaderSize = 8; // the magic number, then the text's length; a zero ends the text
    const juce::Identifier presetNameTag { "PresetName" };

    // Tags compare ignoring case; XmlElement::hasTagName would too, but it asserts on a
    // difference in case, and a host or a hand-edited preset may well bring one.
    bool tagMatches (const juce::XmlElement& element, const juce::String& tag)
    {
        return element.getTagName().equalsIgnoreCase (tag);
    }

    /** The longest host block one rendering pass serves at ratio: its internal samples, two
        more for the carried read position and the last interpolation, must fit into a pass. */
    int maxHostSamplesPerPass (double ratio)
    {
        return std::max (1, (int) ((double) (QuorvelleAudioProcessor::maxPassSamples - 2) / ratio));
    }

    // The fastest host rate served: four times the internal rate, far above any real host. Beyond
    // it, the block arithmetic would leave the range of an int.
    constexpr double maxHostSampleRate = 4.0 * internalSampleRate;

    /** The index of the parameter whose ID is id, or -1. */
    int findParameterIndex (const juce::String& id)
    {
        for (int index = 0; index < numParameters; ++index)
            if (id == parameterIds[index])
                return index;

        return -1;
    }

    /** True for the texts the framework writes for a value that is no finite number: a NaN or an
        infinity, with or without a sign. */
    bool isNonFiniteText (const juce::String& text)
    {
        const auto body = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;
        return body.equalsIgnoreCase ("nan") || body.equalsIgnoreCase ("inf");
    }

    /** Checks the values the parameter tree will read from the root's children, which the
        framework converts without a check of its own, and mends what a saved project may
        really carry. A "value" must be a plain number within a float's range; a parameter's
        value outside 0 to 1 is held to that range, and one that is no finite number (what a
        host's NaN once left in a project) becomes the parameter's default, so that it costs
        only itself. A PARAM child, or any other child whose "id" names a parameter, without a
        "value" must be bare: its id alone. No child may hold an attribute that the tree would
        turn into binary data under another name ("base64:value" becomes "value"). False, for
        the whole text, where any of this does not hold. */
    bool takeParameterValues (juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildIterator())
        {
            for (int i = 0; i < child->getNumAttributes(); ++i)
                if (child->getAttributeName (i).startsWith ("base64:"))
                    return false;

            const auto index = findParameterIndex (child->getStringAttribute ("id"));

            if (! child->hasAttribute ("value"))
            {
                // The framework writes a parameter that a partial restore left untouched as its
                // bare id (and reads it as the default); anything more is a value in a form the
                // tree cannot read.
                if ((index >= 0 || tagMatches (*child, "PARAM"))
                    && child->getNumAttributes() > (child->hasAttribute ("id") ? 1 : 0))
                    return false;

                continue;
            }

            const auto text = child->getStringAttribute ("value");

            if (isNonFiniteText (text))
            {
                if (index >= 0)
                    child->setAttribute ("value", (double) (float) parameterDefaults[index]);

                continue;
            }

            // The framework's conversion overflows on forms the plain-number check refuses.
            if (! StoredText::isDecimalNumber (text.toRawUTF8(), text.getNumBytesAsUTF8()))
                return false;

            const auto number = text.getDoubleValue();

            if (! (std::abs (number) <= (double) std::numeric_limits<float>::max()))
                return false;

            // The parameter holds such a number to its range, but the tree would keep the text,
            // and every later save would write it again.
            if (index >= 0 && (number < 0.0 || number > 1.0))
                child->setAttribute ("value", juce::jlimit (0.0, 1.0, number));
        }

        return true;
    }

    /** Parses XML text from a preset file or a host's project, or gives nothing when the text
        is not plainly of our format (StoredText) or its parameter values cannot be taken
        (takeParameterValues). */
    std::unique_ptr<juce::XmlElement> parseStoredXml (const char* text, size_t size)
    {
        if (StoredText::checkXml (text, size) != StoredText::Verdict::accepted)
            return {};

        auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) size));

        if (xml == nullptr || ! takeParameterValues (*xml))
            return {};

        return xml;
    }

    /** The XML of a state block, taken from the block as the framework's own reader takes it:
        more than 8 bytes, the magic number, a length field above 0 read as a signed 32-bit
        integer, and at most the bytes present after the header. */
    std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int size)
    {
        if (data == nullptr || size <= stateBlockHeaderSize || juce::ByteOrder::littleEndianInt (data) != stateBlockMagic)
            return {};

        const auto* text = static_cast<const char*> (data) + stateBlockHeaderSize;
        const auto length = (int) juce::ByteOrder::littleEndianInt (text - 4);

        if (length <= 0)
            return {};

        return parseStoredXml (text, (size_t) std::min (size - stateBlockHeaderSize, length));
    }

    /** Text between elements has no place in a value tree (the framework asserts on it). */
    void removeTextElements (juce::XmlElement& element)
    {
        element.deleteAllTextElements();

        for (auto* child : element.getChildIterator())
            removeTextElements (*child);
    }
}

//==============================================================================
QuorvelleAudioProcessor::QuorvelleAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Quorvelle", createParameterLayout (*this)),
      voices { { DrumVoice (1), DrumVoice (2), DrumVoice (3), DrumVoice (4) } },
      presetLabelRefresh ([this] { refreshEditorPresetLabel(); })
{
    blockBufferL = std::make_unique<float[]> (blockBufferSize);
    blockBufferR = std::make_unique<float[]> (blockBufferSize);
    programName = "-----";

    // No other thread knows this processor yet, so every change below reaches the engine at once.
    refreshAllParameters();

    pluginSettings.load();

    scheduler.onNote = [this] (int voice, int note, float velocity) { triggerVoice (voice, note, velocity); };

    for (auto& voice : voices)
        voice.prepare (internalSampleRate);

    // The step length routed above was worked out at the scheduler's initial rate.
    scheduler.sampleRate = internalSampleRate;
    scheduler.setSpeed (scheduler.speedValue);

    // A machine-wide installation leaves the factory library in the bundle; this user gets it
    // before the default preset is looked for.
    FactoryLibrary::deliverToUser (FactoryLibrary::findInstalled(), JucePlugin_VersionString);
    loadDefaultPreset();

    // From here on other threads may know this processor, and their changes are handed over to
    // the audio thread; everything above reached the engine directly.
    constructing.store (false, std::memory_order_release);
}

QuorvelleAudioProcessor::~QuorvelleAudioProcessor() = default;

//==============================================================================
const juce::String QuorvelleAudioProcessor::getName() const { return "Quorvelle"; }

void QuorvelleAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate of 0 or less would make the ratio infinite (or negative) and every block's sample
    // count meaningless, a rate below about 6 Hz would need more internal samples for one host
    // sample than a rendering pass holds, and a huge one (or NaN) would overflow the block
    // arithmetic; such a call keeps the ratio it had.
    const auto ratio = (double) internalSampleRate / sampleRate;

    if (sampleRate > 0.0 && sampleRate <= maxHostSampleRate && ratio < (double) (maxPassSamples - 2))
        resampleRatio.store (ratio, std::memory_order_relaxed);
}

void QuorvelleAudioProcessor::releaseResources() {}

double QuorvelleAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuorvelleAudioProcessor::acceptsMidi() const { return true; }
bool QuorvelleAudioProcessor::producesMidi() const { return false; }
bool QuorvelleAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* QuorvelleAudioProcessor::createEditor()
{
    return new QuorvelleAudioProcessorEditor (*this);
}

bool QuorvelleAudioProcessor::hasEditor() const { return true; }

int QuorvelleAudioProcessor::getNumPrograms() { return 1; }
int QuorvelleAudioProcessor::getCurrentProgram() { return 0; }
void QuorvelleAudioProcessor::setCurrentProgram (int) {}

const juce::String QuorvelleAudioProcessor::getProgramName (int)
{
    const std::lock_guard<std::mutex> lock (namesLock);
    return programName;
}

void QuorvelleAudioProcessor::changeProgramName (int, const juce::String& newName)
{
    {
        const std::lock_guard<std::mutex> lock (namesLock);
        programName = newName;
    }

    // The label belongs to the message thread; a host's state restore renames from its own.
    if (juce::MessageManager::existsAndIsCurrentThread())
        refreshEditorPresetLabel();
    else
        presetLabelRefresh.request();
}

void QuorvelleAudioProcessor::refreshEditorPresetLabel()
{
    if (auto* editor = dynamic_cast<QuorvelleAudioProcessorEditor*> (getActiveEditor()))
        editor->updatePresetNameLabel();
}

void QuorvelleAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    auto* presetName = xml->createNewChildElement (presetNameTag);
    presetName->addTextElement (getProgramName (0));
    copyXmlToBinary (*xml, destData);
}

void QuorvelleAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (readStateXml (data, sizeInBytes));
}

void QuorvelleAudioProcessor::restoreState (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml != nullptr)
    {
        // The first "PresetName" names the program; every one comes out, so that none enters
        // the parameter tree. The rename comes first, so the editor's label shows the new name
        // before the values change.
        std::vector<juce::XmlElement*> presetNames;

        for (auto* child : xml->getChildIterator())
            if (tagMatches (*child, presetNameTag.toString()))
                presetNames.push_back (child);

        if (! presetNames.empty())
        {
            const auto name = presetNames.front()->getAllSubText();

            for (auto* presetName : presetNames)
                xml->removeChildElement (presetName, true);

            changeProgramName (0, name);
        }

        if (tagMatches (*xml, apvts.state.getType().toString()))
        {
            // A root in another case restores too, but the tree keeps its own type, which every
            // later save writes.
            xml->setTagName (apvts.state.getType());
            removeTextElements (*xml);
            apvts.replaceState (juce::ValueTree::fromXml (*xml));
        }
    }

    // Whatever the block held, the engine hears every value again and the voices start afresh.
    refreshAllParameters();
    requestVoiceReset();
}

//==============================================================================
bool QuorvelleAudioProcessor::loadPreset (const juce::String& category, const juce::String& name)
{
    const auto file = getPresetFile (category, name);
    juce::MemoryBlock content;

    if (file == juce::File() || ! StoredFiles::read (file, StoredText::maxBytes, content))
        return false;

    return restorePresetFileData (std::move (content));
}

bool QuorvelleAudioProcessor::restorePresetFileData (juce::MemoryBlock content)
{
    content.removeSection (0, StoredText::byteOrderMarkLength (static_cast<const char*> (content.getData()), content.getSize()));

    // Only a file that restores is handed on: anything else leaves everything as it was.
    auto xml = parseStoredXml (static_cast<const char*> (content.getData()), content.getSize());

    if (xml == nullptr || ! tagMatches (*xml, apvts.state.getType().toString()))
        return false;

    restoreState (std::move (xml));
    return true;
}

juce::MemoryBlock QuorvelleAudioProcessor::createPresetFileData()
{
    juce::MemoryBlock block;
    getStateInformation (block);
    return { static_cast<const char*> (block.getData()) + stateBlockHeaderSize, block.getSize() - stateBlockHeaderSize - 1 };
}

bool QuorvelleAudioProcessor::savePreset (const juce::String& category, const juce::String& name)
{
    if (findPresetSaveProblem (category, name).isNotEmpty())
        return false;

    const auto data = createPresetFileData();
    const auto file = getPresetFile (category, name);
    juce::Array<juce::File> madeFolders;

    if (! StoredFiles::createFolders (file.getParentDirectory(), madeFolders)
        || ! StoredFiles::write (file, data.getData(), data.getSize()))
    {
        // A save that did not happen leaves nothing behind, not even the folders made for it;
        // what was there before (a link to a library on a drive that is not plugged in, say)
        // stays.
        StoredFiles::removeFolders (madeFolders);
        return false;
    }

    changeProgramName (0, name);
    return true;
}

void QuorvelleAudioProcessor::loadDefaultPreset()
{
    if (loadPreset ("Kicks - Hard", "Berlin Club Kick"))
        return;

    const auto categories = getPresetCategories();
    const auto category = categories.isEmpty() ? juce::String() : categories[0];
    const auto names = getPresetNames (category);
    loadPreset (category, names.isEmpty() ? juce::String() : names[0]);
}

bool QuorvelleAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannels() == 0 && layouts.getMainOutputChannels() == 2;
}

juce::String QuorvelleAudioProcessor::getCurrentPresetCategory() const
{
    const std::lock_guard<std::mutex> lock (namesLock);
    return currentPresetCategory;
}

void QuorvelleAudioProcessor::setCurrentPresetCategory (const juce::String& category)
{
    const std::lock_guard<std::mutex> lock (namesLock);
    currentPresetCategory = category;
}

//==============================================================================
bool QuorvelleAudioProcessor::appliesDirectly() const noexcept
{
    return constructing.load (std::memory_order_acquire) || audioThread.isCurrentThread();
}

void QuorvelleAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    // Every value reaches the engine through here, from the host, the editor, MIDI learn, a
    // restored state or a preset, and none of them is to be trusted: the framework's clamp lets
    // a NaN through, and listeners hear the value a host set, not the clamped one it stored.
    // A NaN leaves the engine as it was; anything else is held to the normalised range.
    if (parameterIndex < 0 || parameterIndex >= numParameters || std::isnan (newValue))
        return;

    newValue = juce::jlimit (0.0f, 1.0f, newValue);

    // A delay time of 0 leaves that side as it was, so it asks nothing of the engine; handed
    // over, it would overwrite a real time still waiting to be taken over.
    if ((parameterIndex == ParameterIndex::delayLeft || parameterIndex == ParameterIndex::delayRight)
        && ! ((float) convertParameterValue (newValue, parameterIndex) > 0.0f))
        return;

    readout.follow (parameterIndex, newValue);

    if (appliesDirectly())
    {
        // A value handed over earlier by another thread is older than this one.
        handover.discard (parameterIndex);
        applyParameter (parameterIndex, newValue);
    }
    else
    {
        handover.post (parameterIndex, newValue);
    }
}

void QuorvelleAudioProcessor::parameterGestureChanged (int, bool) {}

void QuorvelleAudioProcessor::refreshAllParameters()
{
    for (int index = 0; index < numParameters; ++index)
        parameterValueChanged (index, getParameterValue (index));
}

void QuorvelleAudioProcessor::requestVoiceReset()
{
    if (appliesDirectly())
    {
        applyPendingChanges();
        resetVoices();
    }
    else
    {
        handover.requestVoiceReset();
    }
}

void QuorvelleAudioProcessor::applyParameter (int index, float value)
{
    switch (index)
    {
        case ParameterIndex::arpRepeat:
            scheduler.repeats = (int) convertParameterValue (value, index);
            break;

        case ParameterIndex::arpOct:
            scheduler.octaves = (int) convertParameterValue (value, index);
            break;

        case ParameterIndex::arpSpeed:
            scheduler.setSpeed (value);
            break;

        case ParameterIndex::arpSync:
            // Sync follows any value above 0, although the host text says "Off" below 0.5.
            scheduler.sync = value != 0.0f;
            scheduler.setSpeed (scheduler.speedValue);
            break;

        case ParameterIndex::arpActive:
            scheduler.arpActive = value >= 0.5f;
            break;

        case ParameterIndex::polyMode:
            scheduler.poly = value >= 0.5f;
            break;

        default:
            // Automation moves a setting; the voice decides whether it glides there.
            for (auto& voice : voices)
                voice.moveParameter (index, (double) value);

            break;
    }
}

void QuorvelleAudioProcessor::applyPendingChanges()
{
    handover.drain ([this] (int index, float value) { applyParameter (index, value); },
                    [this] { resetVoices(); });
}

void QuorvelleAudioProcessor::resetVoices()
{
    for (auto& voice : voices)
        voice.resetState();
}

float QuorvelleAudioProcessor::getParameterValue (int index) const
{
    return getParameters().getUnchecked (index)->getValue();
}

juce::String QuorvelleAudioProcessor::getParameterDisplayText (int index, float value) const
{
    value = usableParameterValue (value);

    switch (index)
    {
        case ParameterIndex::lfoSpeed:
        {
            const auto multiplier = getParameterValue (ParameterIndex::lfo10x) > 0.5f ? 10.0 : 1.0;
            const auto hz = (float) (convertParameterValue (value, index) * multiplier);
            return juce::String (hz, hz >= 10.0f ? 1 : 2) + " Hz";
        }

        case ParameterIndex::arpSpeed:   return readout.getArpSpeedText();
        case ParameterIndex::delayLeft:  return readout.getDelayTimeText (false);
        case ParameterIndex::delayRight: return readout.getDelayTimeText (true);
        default:                         return parameterValueToText (value, index);
    }
}

//==============================================================================
int QuorvelleAudioProcessor::getMidiLearnController (int parameterIndex) const
{
    return midiLearnMap.getController (parameterIndex);
}

void QuorvelleAudioProcessor::startMidiLearn (int parameterIndex)
{
    midiLearnMap.arm (parameterIndex);
}

void QuorvelleAudioProcessor::removeMidiLearn (int parameterIndex)
{
    midiLearnMap.remove (parameterIndex);
}

void QuorvelleAudioProcessor::assignMidiLearnController (int controller)
{
    midiLearnMap.completeLearning (controller);
}

int QuorvelleAudioProcessor::getMidiLearnParameter() const
{
    return midiLearnMap.getArmedParameter();
}

std::vector<MidiLearnEntry> QuorvelleAudioProcessor::getMidiLearnEntries() const
{
    return midiLearnMap.getEntries();
}

//==============================================================================
void QuorvelleAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const AudioThreadIdentity::CallbackScope callbackScope (audioThread);

    const auto numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < 2)
    {
        // Only a host that switched the output bus off sends this; there is nowhere to play.
        buffer.clear();
        midiMessages.clear();
        return;
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    followHostTempo();
    applyPendingChanges();

    nextMidiEvent = midiMessages.cbegin();
    endOfMidi = midiMessages.cend();

    const auto ratio = resampleRatio.load (std::memory_order_relaxed);
    const auto samplesPerPass = maxHostSamplesPerPass (ratio);
    auto firstSample = 0;

    // A block longer than one pass can serve is rendered in consecutive passes, each with the
    // MIDI of its own stretch of the block.
    do
    {
        const auto passSamples = std::min (numSamples - firstSample, samplesPerPass);
        const auto isLastPass = firstSample + passSamples >= numSamples;
        const auto lastMidiLimit = isLastPass ? restOfBlock : firstSample + passSamples - 1;

        renderPass (left + firstSample, right + firstSample, passSamples, firstSample, lastMidiLimit, ratio);
        firstSample += passSamples;
    }
    while (firstSample < numSamples);

    // Every event has been handled once; emptying the buffer in one go allocates nothing,
    // while removing events piecemeal may shrink (reallocate) its storage.
    midiMessages.clear();
}

void QuorvelleAudioProcessor::renderPass (float* left, float* right, int numSamples, int firstSample,
                                          int lastMidiLimit, double ratio)
{
    // One internal sample beyond the block's span, or, where the ratio is below 2 and the read
    // position carries a fraction, what the last interpolation actually reads.
    auto need = std::max ((int) ((double) numSamples * ratio + 1.0), resamplerL.samplesReadByPull (ratio, numSamples))
                - resamplerL.numBuffered;
    auto written = 0;

    while (need > 0)
    {
        const auto count = std::min (need, maxChunkSamples);

        // The chunk's end in host samples, taken from all that the pass has rendered: limits
        // summed chunk by chunk would each lose their fraction, and notes late in a long block
        // would drift by many samples at rates that do not divide the internal one.
        const auto midiLimit = (int) ((double) (written + count) / ratio);

        applyPendingChanges();
        processMidiUntil (firstSample + midiLimit);
        renderVoices (blockBufferL.get() + written, blockBufferR.get() + written, count);

        need -= count;
        written += count;
    }

    processMidiUntil (lastMidiLimit);

    resamplerL.pushSamples (blockBufferL.get(), written);
    resamplerR.pushSamples (blockBufferR.get(), written);
    resamplerL.pullSamples (ratio, numSamples, left);
    resamplerR.pullSamples (ratio, numSamples, right);
}

void QuorvelleAudioProcessor::followHostTempo()
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return;

    const auto tempo = (float) position->getBpm().orFallback (120.0);

    // A tempo that is no positive number is no tempo: the lengths stay as they were, as when
    // the host reports no position. (An infinite one made every synced step and delay zero
    // samples long, a buzz.) Tempos between 0 and 1 BPM are computed as 1 BPM by the note
    // values themselves.
    if (! (std::isfinite (tempo) && tempo > 0.0f))
        return;

    if (! (tempo == scheduler.bpm))
    {
        scheduler.bpm = tempo;
        scheduler.setSpeed (scheduler.speedValue);
    }

    for (auto& voice : voices)
    {
        auto& delay = voice.delay;

        if (! (tempo == delay.bpm))
        {
            delay.bpm = tempo;
            delay.setTimes (delay.timeL, delay.timeR);
        }
    }
}

void QuorvelleAudioProcessor::renderVoices (float* left, float* right, int count)
{
    if (count > maxVoiceRenderSamples)
    {
        jassertfalse;
        return;
    }

    if (count > 0)
    {
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
    }

    scheduler.advance (count);

    const auto voicesToRender = scheduler.poly ? numVoices : 1;
    float scratchL[numVoices][maxVoiceRenderSamples];
    float scratchR[numVoices][maxVoiceRenderSamples];

    // Four voices that share their settings (as the parameters make them) render side by side.
    DrumVoice* const quad[numVoices] = { &voices[0], &voices[1], &voices[2], &voices[3] };

    if (voicesToRender == numVoices && VoiceQuad::canRenderTogether (quad))
    {
        float* const lefts[numVoices] = { scratchL[0], scratchL[1], scratchL[2], scratchL[3] };
        float* const rights[numVoices] = { scratchR[0], scratchR[1], scratchR[2], scratchR[3] };
        VoiceQuad::render (quad, lefts, rights, count);
    }
    else
    {
        for (int v = 0; v < voicesToRender; ++v)
            voices[(size_t) v].render (scratchL[v], scratchR[v], count);
    }

    for (int v = 0; v < voicesToRender; ++v)
    {
        for (int i = 0; i < count; ++i)
        {
            left[i] += scratchL[v][i];
            right[i] += scratchR[v][i];
        }
    }
}

void QuorvelleAudioProcessor::triggerVoice (int voice, int note, float velocity)
{
    if (voice >= 0 && voice < numVoices)
        voices[(size_t) voice].noteOn (note, velocity);
}

//==============================================================================
void QuorvelleAudioProcessor::processMidiUntil (int limit)
{
    for (; nextMidiEvent != endOfMidi; ++nextMidiEvent)
    {
        const auto event = *nextMidiEvent;

        if (event.samplePosition > limit)
            break;

        handleMidiMessage (event.data, event.numBytes);
    }
}

void QuorvelleAudioProcessor::handleMidiMessage (const juce::uint8* data, int numBytes)
{
    if (numBytes < 1)
        return;

    const auto kind = data[0] >> 4;
    const auto data1 = numBytes > 1 ? (int) data[1] : 0;
    const auto data2 = numBytes > 2 ? (int) data[2] : 0;

    switch (kind)
    {
        case 0x9:
            if (data2 != 0)
                scheduler.addHeldNote (data1, (float) data2 * (1.0f / 127.0f));
            else
                scheduler.releaseNote (data1);
            break;

        case 0x8:
            scheduler.releaseNote (data1);
            break;

        case 0xe:
        {
            const auto wheel = data1 + 128 * data2;
            const auto bend = (float) ((wheel - 8192) * 0.000122085);

            for (auto& voice : voices)
                voice.pitchBend = bend;

            break;
        }

        case 0xb:
            handleController (data1, data2);
            break;

        default:
            break;
    }
}

void QuorvelleAudioProcessor::handleController (int controller, int value)
{
    midiLearnMap.completeLearning (controller);

    const auto normalised = (float) value / 127.0f;

    midiLearnMap.forEachBoundParameter (controller, [this, normalised] (int parameterIndex)
    {
        getParameters().getUnchecked (parameterIndex)->setValueNotifyingHost (normalised);
    });
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorvelleAudioProcessor();
}
