/*
 * Tests the processor's state block. Its layout is the 4-byte magic "VC2!", a little-endian 32-bit
 * length, single-line UTF-8 XML, then one zero byte. `stateOf` and `restore` wrap
 * `getStateInformation` and `setStateInformation`. The fixture declares `home` before `processor`,
 * so the processor is built inside the temporary home and destroyed before it. The tests pin the
 * exact bytes and check which malformed blocks still restore a preset name or values. They also
 * check that every restore resets the voices, and that non-finite or out-of-range values are
 * replaced.
 */
#include "ProcessorTestSupport.h"
#include "TemporaryHome.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>

namespace
{
    juce::MemoryBlock stateOf (QuorvelleAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (QuorvelleAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    struct StateTest : ::testing::Test
    {
        TemporaryHome home;
        QuorvelleAudioProcessor processor;
    };
}

TEST_F (StateTest, AFreshInstanceWithoutPresetsSavesItsDefaultsUnderTheNameOfFiveHyphens)
{
    const auto block = stateOf (processor);

    // More than 9 bytes: an 8-byte header plus the trailing zero leave room for some XML.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The length field counts the XML alone, without the 8 header bytes and the trailing zero.
    EXPECT_EQ (length + 9, block.getSize());
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String xml (juce::CharPointer_UTF8 (bytes + 8), length);
    // The declaration and root tag sit on one line, separated by a single space, and the text
    // below checks that no CR or LF appears anywhere.
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle>"));
    // With no presets present, the defaults are saved under the name "-----".
    EXPECT_TRUE (xml.endsWith ("<PresetName>-----</PresetName></Quorvelle>"));
    EXPECT_FALSE (xml.containsAnyOf ("\r\n"));
}

TEST_F (StateTest, SaveThenRestoreGivesBackEveryValueAndTheName)
{
    // (index × 37) mod 101, divided by 100, spreads distinct values over 0 to 1.
    for (int index = 0; index < numParameters; ++index)
        setParameter (processor, index, (float) ((index * 37) % 101) / 100.0f);
    // The ampersand, angle brackets and quotes must be escaped on save and restored intact.
    processor.changeProgramName (0, "Tom & <Snare> \"Mix\"");
    const auto saved = stateOf (processor);

    // The second instance gets its own home, so it sees nothing of the first one's files.
    TemporaryHome otherHome;
    QuorvelleAudioProcessor other;
    restore (other, saved);

    for (int index = 0; index < numParameters; ++index)
        EXPECT_FLOAT_EQ (other.getParameterValue (index), processor.getParameterValue (index)) << parameterIds[index];
    EXPECT_EQ (other.getProgramName (0), "Tom & <Snare> \"Mix\"");
}

TEST_F (StateTest, BlocksThatHoldNoXmlChangeNeitherNameNorValuesYetResetTheVoices)
{
    processor.changeProgramName (0, "Kept");
    setParameter (processor, decay, 0.25f);
    const auto xml = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle><PARAM id=\"Decay\" value=\"0.9\"/>"
                                   "<PresetName>Changed</PresetName></Quorvelle>");

    // A valid block whose first magic byte is overwritten.
    auto wrongMagic = blockWithXml (xml);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    struct Case { const char* what; juce::MemoryBlock block; };
    // Each block fails before any XML is read: no data, the header alone, wrong magic, a length of
    // zero, or text that does not parse.
    const Case cases[] = {
        { "empty",             juce::MemoryBlock() },
        { "eight bytes",       juce::MemoryBlock (blockWithXml (xml).getData(), 8) },
        { "wrong magic",       wrongMagic },
        { "zero length field", blockWithXml (xml, 0) },
        { "not xml",           blockWithXml ("this is not xml <<") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Voice 0 is made to sound first, so a reset can be seen even when nothing else is
        // restored.
        soundVoiceZero (processor);
        restore (processor, c.block);

        EXPECT_EQ (processor.getProgramName (0), "Kept");
        EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.25f);
        // Values and name stay, yet every one of these restores still resets the voices.
        EXPECT_TRUE (voicesWereReset (processor));
    }
}

TEST_F (StateTest, RootTagAndPresetNameAreReadAsTheFrameworkAllows)
{
    struct Case
    {
        const char* what;
        juce::String xml;
        int lengthField;
        const char* expectedName;
        float expectedDecay;
    };

    const juce::String params ("<PARAM id=\"Decay\" value=\"0.75\"/>");
    // The root tag matches in any case. Another root still takes the preset name but not the
    // values, so decay stays 0.5. The preset name tag also matches in any case, and a length field
    // beyond the data reads what is there.
    const Case cases[] = {
        { "lower-case root tag is accepted",
          "<quorvelle>" + params + "<PresetName>Lower</PresetName></quorvelle>", -1, "Lower", 0.75f },
        { "another root renames but keeps the values",
          "<Other>" + params + "<PresetName>Renamed</PresetName></Other>", -1, "Renamed", 0.5f },
        { "no PresetName keeps the name",
          "<Quorvelle>" + params + "</Quorvelle>", -1, "Before", 0.75f },
        { "an empty PresetName empties the name",
          "<Quorvelle>" + params + "<PresetName/></Quorvelle>", -1, "", 0.75f },
        { "a preset name tag in another case still renames",
          "<Quorvelle>" + params + "<presetname>Any Case</presetname></Quorvelle>", -1, "Any Case", 0.75f },
        { "a length field longer than the data parses what is there",
          "<Quorvelle>" + params + "<PresetName>Long</PresetName></Quorvelle>", 100000, "Long", 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setParameter (processor, decay, 0.5f);
        processor.changeProgramName (0, "Before");

        restore (processor, blockWithXml (c.xml, c.lengthField));

        EXPECT_EQ (processor.getProgramName (0), juce::String (c.expectedName));
        EXPECT_FLOAT_EQ (processor.getParameterValue (decay), c.expectedDecay);
        EXPECT_TRUE (voicesWereReset (processor));
    }
}

TEST_F (StateTest, ThePresetNameNeverEntersTheParameterTree)
{
    processor.changeProgramName (0, "Named");
    // A full save and restore round trip, so any name written into the tree would now be visible.
    restore (processor, stateOf (processor));

    // The name must not be a child of the parameter tree.
    EXPECT_FALSE (processor.apvts.copyState().getChildWithName ("PresetName").isValid());
    const auto block = stateOf (processor);
    // Reading from offset 8 up to the block's trailing zero gives the whole XML.
    const juce::String xml (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8));
    // The first and last match coincide, so the name appears just once and is never doubled on the
    // next save.
    EXPECT_EQ (xml.indexOf ("<PresetName>"), xml.lastIndexOf ("<PresetName>"));
}

TEST_F (StateTest, AHostRestoringOnItsOwnThreadWhileAudioRunsDoesNotRace)
{
    // Prepared, so the audio thread renders real blocks while the host restores.
    processor.prepareToPlay (48000.0, 256);
    processor.changeProgramName (0, "Threaded");
    const auto saved = stateOf (processor);
    std::atomic<bool> done { false };

    // Renders blocks with a note-on each time until `done`, while the main thread restores and
    // saves 50 times.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! done.load())
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
        }
    });

    for (int round = 0; round < 50; ++round)
    {
        restore (processor, saved);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
    }

    done = true;
    audio.join();
    // The name survives the concurrent restores unchanged.
    EXPECT_EQ (processor.getProgramName (0), "Threaded");
}

TEST_F (StateTest, ARestoreTakesTheFirstPresetNameAndKeepsTheWritersOwnRoot)
{
    const juce::String params ("<PARAM id=\"Decay\" value=\"0.75\"/>");
    // A lower-case root with two name tags. Both match in any case, and only the first one counts.
    restore (processor, blockWithXml ("<quorvelle>" + params + "<PresetName>First</PresetName>"
                                      "<presetname>Second</presetname></quorvelle>"));

    EXPECT_EQ (processor.getProgramName (0), "First");
    EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.75f);

    // The next save and restore keep the name, and the block carries the instrument's own root.
    const auto block = stateOf (processor);
    const juce::String xml (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8));
    EXPECT_TRUE (xml.contains ("<Quorvelle>")) << xml;
    // The later tag is dropped on restore, so it never reaches the next save.
    EXPECT_FALSE (xml.containsIgnoreCase ("Second"));

    processor.changeProgramName (0, "Changed");
    // Restoring the saved block brings back the name it carries, replacing "Changed".
    restore (processor, block);
    EXPECT_EQ (processor.getProgramName (0), "First");
}

TEST_F (StateTest, TheStateBlockAndThePresetFileOfTheDefaultsAreExactlyTheseBytes)
{
    // Pinned byte for byte: hosts' projects and every preset file rely on this form, so a
    // change in the framework's writer must fail here rather than change the files.
    const std::string expectedText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle>"
        "<PARAM id=\"ArpActive\" value=\"0.5\"/>"
        "<PARAM id=\"ArpOct\" value=\"0.5\"/>"
        "<PARAM id=\"ArpRepeat\" value=\"0.5\"/>"
        "<PARAM id=\"ArpSpeed\" value=\"0.5\"/>"
        "<PARAM id=\"ArpSync\" value=\"0.5\"/>"
        "<PARAM id=\"ClickMode\" value=\"0.0\"/>"
        "<PARAM id=\"Decay\" value=\"0.5\"/>"
        "<PARAM id=\"DelayFb\" value=\"0.5\"/>"
        "<PARAM id=\"DelayHigh\" value=\"0.5\"/>"
        "<PARAM id=\"DelayLeft\" value=\"0.5\"/>"
        "<PARAM id=\"DelayMix\" value=\"0.0\"/>"
        "<PARAM id=\"DelayRight\" value=\"0.5\"/>"
        "<PARAM id=\"DelaySync\" value=\"0.0\"/>"
        "<PARAM id=\"FxDistort\" value=\"0.0\"/>"
        "<PARAM id=\"FxFold\" value=\"0.0\"/>"
        "<PARAM id=\"FxHiPass\" value=\"0.0\"/>"
        "<PARAM id=\"FxHigh\" value=\"0.5\"/>"
        "<PARAM id=\"FxLow\" value=\"0.5\"/>"
        "<PARAM id=\"FxRedux\" value=\"1.0\"/>"
        "<PARAM id=\"Lfo10x\" value=\"0.0\"/>"
        "<PARAM id=\"LfoDepth\" value=\"0.0\"/>"
        "<PARAM id=\"LfoSpeed\" value=\"0.5\"/>"
        "<PARAM id=\"LfoWaveform\" value=\"0.5\"/>"
        "<PARAM id=\"MatrixLfoDecay\" value=\"0.0\"/>"
        "<PARAM id=\"MatrixLfoFilter\" value=\"0.0\"/>"
        "<PARAM id=\"MatrixShDecay\" value=\"0.0\"/>"
        "<PARAM id=\"MatrixShFilter\" value=\"0.0\"/>"
        "<PARAM id=\"MatrixShPitch\" value=\"0.5\"/>"
        "<PARAM id=\"Mode\" value=\"0.0\"/>"
        "<PARAM id=\"NoiseMix\" value=\"0.0\"/>"
        "<PARAM id=\"NotePitch\" value=\"0.0\"/>"
        "<PARAM id=\"NoteVelocity\" value=\"0.0\"/>"
        "<PARAM id=\"Output\" value=\"0.8199999928474426\"/>"
        "<PARAM id=\"PitchBend\" value=\"0.5\"/>"
        "<PARAM id=\"PolyMode\" value=\"0.0\"/>"
        "<PARAM id=\"RetriggerLfo\" value=\"0.0\"/>"
        "<PARAM id=\"SampleAndHold\" value=\"0.5\"/>"
        "<PARAM id=\"SweepDirection\" value=\"0.5\"/>"
        "<PARAM id=\"SweepRange\" value=\"0.0\"/>"
        "<PARAM id=\"SweepSpeed\" value=\"0.5\"/>"
        "<PARAM id=\"Tune\" value=\"0.5\"/>"
        "<PARAM id=\"Velocity\" value=\"1.0\"/>"
        "<PARAM id=\"Width\" value=\"0.5\"/>"
        "<PARAM id=\"XEgD\" value=\"0.5\"/>"
        "<PARAM id=\"XFbE\" value=\"0.5\"/>"
        "<PARAM id=\"XFreqB\" value=\"0.5\"/>"
        "<PARAM id=\"XFreqC\" value=\"0.5\"/>"
        "<PARAM id=\"XFreqD\" value=\"0.5\"/>"
        "<PARAM id=\"XFreqE\" value=\"0.5\"/>"
        "<PARAM id=\"XModB\" value=\"0.5\"/>"
        "<PARAM id=\"XModE\" value=\"0.5\"/>"
        "<PresetName>Berlin Club Kick</PresetName></Quorvelle>";

    processor.changeProgramName (0, "Berlin Club Kick");

    std::string expectedBlock ("VC2!");
    // Appends the XML's byte count as four little-endian bytes, the same form the length field
    // has.
    for (int shift = 0; shift < 32; shift += 8)
        expectedBlock += (char) ((expectedText.size() >> shift) & 0xff);
    expectedBlock += expectedText;
    // The trailing zero belongs to the block but not to the preset file checked below.
    expectedBlock += '\0';

    const auto block = stateOf (processor);
    EXPECT_EQ (std::string (static_cast<const char*> (block.getData()), block.getSize()), expectedBlock);

    ASSERT_TRUE (processor.savePreset ("Kicks - Hard", "Berlin Club Kick"));
    juce::MemoryBlock file;
    ASSERT_TRUE (home.productFolder().getChildFile ("Presets/Kicks - Hard/Berlin Club Kick.xml").loadFileAsData (file));
    // The preset file holds exactly the XML of the state block, with neither header nor trailing
    // zero.
    EXPECT_EQ (std::string (static_cast<const char*> (file.getData()), file.getSize()), expectedText);
}

TEST_F (StateTest, AValueThatIsNoFiniteNumberTakesItsDefaultAndEverythingElseRestores)
{
    // Projects saved while a host's NaN sat in a parameter hold such a text; the framework
    // writes a NaN or an infinity in these forms.
    using Restore = bool (*) (QuorvelleAudioProcessor&, const TemporaryHome&, const juce::String&);
    // A project block and a preset file on disk must treat a non-finite value the same way.
    const std::pair<const char*, Restore> ways[] = {
        { "a host's project", [] (QuorvelleAudioProcessor& p, const TemporaryHome&, const juce::String& xml)
          {
              restore (p, blockWithXml (xml));
              return true;
          } },
        { "a preset file", [] (QuorvelleAudioProcessor& p, const TemporaryHome& h, const juce::String& xml)
          {
              h.writePresetFile ("Kicks/Saved.xml", xml);
              // Writes the XML under the home's preset folder, then loads it by bank and name.
              return p.loadPreset ("Kicks", "Saved");
          } },
    };

    for (const auto& [way, restoreFrom] : ways)
    {
        for (const auto* text : { "nan", "-nan", "inf", "-inf", "NaN" })
        {
            SCOPED_TRACE (juce::String (way) + ", Tune = " + text);
            // Tune and decay are moved away from what the restore should produce, so both outcomes
            // are visible.
            setParameter (processor, tune, 0.9f);
            setParameter (processor, decay, 0.9f);
            processor.changeProgramName (0, "Before");

            EXPECT_TRUE (restoreFrom (processor, home,
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle><PARAM id=\"Decay\" value=\"0.25\"/>"
                                      "<PARAM id=\"Tune\" value=\"" + juce::String (text) + "\"/><PresetName>Saved</PresetName></Quorvelle>"));

            EXPECT_EQ (processor.getProgramName (0), "Saved");
            EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.25f);
            // The unreadable Tune takes its default, while Decay and the name still restore.
            EXPECT_FLOAT_EQ (processor.getParameterValue (tune), (float) parameterDefaults[tune]);
            // The state written afterwards carries that default, 0.5, so the bad text is not
            // written back.
            EXPECT_TRUE (xmlOfState (stateOf (processor)).contains ("<PARAM id=\"Tune\" value=\"0.5\"/>"));
        }
    }
}

TEST_F (StateTest, AValueOutsideTheRangeIsHeldToItInTheStateWrittenNext)
{
    struct Case { const char* text; float value; };

    for (const auto& c : { Case { "3.0", 1.0f }, Case { "-2", 0.0f }, Case { "1.5", 1.0f } })
    {
        SCOPED_TRACE (c.text);
        // Already where the text would put it, and saved since, the parameter would hear no
        // change and the tree would keep the text.
        setParameter (processor, tune, c.value);
        // Saving here brings the tree in line with the parameter, as a host save would.
        stateOf (processor);

        restore (processor, blockWithXml ("<Quorvelle><PARAM id=\"Tune\" value=\"" + juce::String (c.text) + "\"/></Quorvelle>"));

        EXPECT_EQ (processor.getParameterValue (tune), c.value);
        // The next state must carry the clamped value, printed with one decimal as 1.0 or 0.0, and
        // not the text that was restored.
        EXPECT_TRUE (xmlOfState (stateOf (processor)).contains ("<PARAM id=\"Tune\" value=\"" + juce::String (c.value, 1) + "\"/>"))
            << xmlOfState (stateOf (processor));
    }
}
