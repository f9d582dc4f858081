/*
 * Drives the editor's preset browser on a temporary home folder. Presets are written as XML files
 * under Presets/category, pressing the preset label opens the menu, and results come back through
 * the recorded menu callback or the arrow buttons. Menu ids encode the action: 1 deletes, 100000 +
 * 1000 x category + index loads, and 100999 + 1000 x category opens the save dialog for that
 * category. The processor holds the program name and current category that the arrows, delete and
 * save act on, so many tests set these directly first.
 */
#include "EditorTestSupport.h"

#include "editor/InputDialog.h"
#include "editor/PresetBrowser.h"
#include "editor/TriangleButton.h"
#include "processor/PresetFiles.h"
#include "tests/processor/FileFixtures.h"

#include <filesystem>

namespace
{
    // The parameter number that the Tune checks pass to setParameter and parameterValue. Loading a
    // preset file is expected to set it to the Tune value stored in that file.
    constexpr int tune = 1;
}

class PresetBrowserTest : public EditorTest
{
protected:
    /** Writes a preset file category/fileName.xml that stores storedName and a Tune value. */
    juce::File writePreset (const juce::String& category, const juce::String& fileName,
                            const juce::String& storedName, float tuneValue = 0.5f)
    {
        // An empty category writes the file at the top of the Presets folder.
        const auto relativePath = category.isEmpty() ? fileName + ".xml" : category + "/" + fileName + ".xml";
        return home.writePresetFile (relativePath,
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvelle><PARAM id=\"Tune\" value=\""
                                         + juce::String (tuneValue) + "\"/><PresetName>" + storedName
                                         + "</PresetName></Quorvelle>");
    }

    // Uses the file name as the stored preset name as well.
    juce::File writePreset (const juce::String& category, const juce::String& name)
    {
        return writePreset (category, name, name);
    }

    juce::File presetFile (const juce::String& category, const juce::String& name) const
    {
        return home.productFolder().getChildFile ("Presets").getChildFile (category).getChildFile (name + ".xml");
    }

    // Opens the menu by pressing the label and returns its items as text lines, read from the last
    // menu that the test desktop recorded.
    std::vector<std::string> presetMenu()
    {
        pressOn (presetLabel());
        return describeMenu (desktop.lastMenu().menu);
    }

    // Opens the menu and answers it with itemId, as picking that item would.
    void choose (int itemId)
    {
        pressOn (presetLabel());
        desktop.lastMenu().onResult (itemId);
    }

    void clickArrow (bool next)
    {
        // Finds an arrow by its bounds in the editor: the one at x 55 steps to the next preset,
        // the one at x 25 to the previous.
        auto* arrow = findChild<TriangleButton> ({ next ? 55 : 25, 1005, 18, 20 });
        ASSERT_NE (arrow, nullptr);
        arrow->onClick();
    }

    juce::String programName()  { return processor->getProgramName (0); }

    /** Every file below the temporary home, by full path, sorted. */
    juce::StringArray allFiles() const
    {
        juce::StringArray paths;

        for (const auto& file : home.folder.findChildFiles (juce::File::findFiles, true, "*"))
            paths.add (file.getFullPathName());

        // Sorting makes two snapshots compare equal whatever order the directory listing returns.
        paths.sort (false);
        return paths;
    }

    // Expects the overlay to be hosting an InputDialog at the time of the call.
    InputDialog& saveDialog()
    {
        return *dynamic_cast<InputDialog*> (overlay().content);
    }

    /** What the open save dialog's text field holds. */
    juce::String typedText()
    {
        for (auto* child : saveDialog().getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field->getText();

        // This text cannot match a typed name, so a missing field makes the comparison fail.
        return "(no text field)";
    }

    /** Types text into the open save dialog and clicks the button with that label. */
    void answerSaveDialog (const juce::String& text, const juce::String& buttonLabel)
    {
        auto& dialog = saveDialog();
        juce::TextButton* clicked = nullptr;

        for (auto* child : dialog.getChildren())
        {
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                field->setText (text, false);
            else if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonLabel)
                clicked = button;
        }

        // An ASSERT inside a void helper returns only from the helper, and the calling test
        // carries on.
        ASSERT_NE (clicked, nullptr) << buttonLabel;
        clicked->onClick();
    }
};

//==============================================================================
TEST_F (PresetBrowserTest, WithoutCategoriesTheMenuHoldsOnlyDeleteAndASeparator)
{
    // The delete item and the separator are present even when the Presets folder has no
    // categories.
    EXPECT_EQ (presetMenu(), (std::vector<std::string> { "1 Delete Preset", "-" }));
}

TEST_F (PresetBrowserTest, AnEmptyCategoryOffersOnlySavePreset)
{
    home.productFolder().getChildFile ("Presets/Claps").createDirectory();

    // An empty folder still counts as a category, and its save id is 100999 + 1000 x 0.
    EXPECT_EQ (presetMenu(), (std::vector<std::string> { "1 Delete Preset", "-", "Claps", "  100999 Save Preset" }));
}

TEST_F (PresetBrowserTest, ListsCategoriesIgnoringCaseAndNumbersItemsByTheirPositions)
{
    writePreset ("Snares", "Crack");
    writePreset ("hats", "Closed");
    writePreset ("Kicks", "Berlin");
    writePreset ("Kicks", "Amsterdam");
    writePreset ("Deep.Toms", "Low.Tom");

    // Categories sort ignoring case, so hats falls between Deep.Toms and Kicks. Kicks is at index
    // 2, so Amsterdam gets 102000 and Berlin 102001. Dots in names are kept.
    EXPECT_EQ (presetMenu(), (std::vector<std::string> {
                                 "1 Delete Preset", "-",
                                 "Deep.Toms", "  100000 Low.Tom", "  -", "  100999 Save Preset",
                                 "hats", "  101000 Closed", "  -", "  101999 Save Preset",
                                 "Kicks", "  102000 Amsterdam", "  102001 Berlin", "  -", "  102999 Save Preset",
                                 "Snares", "  103000 Crack", "  -", "  103999 Save Preset" }));
}

TEST_F (PresetBrowserTest, ACategoryOf999OrMorePresetsListsItsFirst999SoEveryIdStaysUnique)
{
    for (int i = 0; i < 1000; ++i)
        writePreset ("Big", "P" + juce::String (i).paddedLeft ('0', 4));

    writePreset ("Small", "One");

    const auto menu = presetMenu();
    const std::vector<std::string> expectedEnd { "  100998 P0998", "  -", "  100999 Save Preset",
                                                 "Small", "  101000 One", "  -", "  101999 Save Preset" };

    // The count is 2 fixed lines, the Big heading, 999 presets, a separator and Save, then 4 lines
    // for Small. Stopping at 999 presets keeps offset 999 free for Save Preset at 100999.
    EXPECT_EQ (menu.size(), 2u + 1u + 999u + 2u + 4u);
    EXPECT_EQ (std::vector<std::string> (menu.end() - 7, menu.end()), expectedEnd);
}

TEST_F (PresetBrowserTest, DecodesEachResultIntoItsAction)
{
    writePreset ("Kicks", "A");
    writePreset ("Kicks", "B");
    writePreset ("Snares", "S");

    const juce::StringArray categories { "Kicks", "Snares" };

    // Ids outside the delete, load and save ranges, such as 0 and 5, call nothing. For a valid
    // load, the function itself sets the program name, as the B and S rows show. Ids past the end
    // of a category or past the last category still call load, but with an empty name or category,
    // and the program name stays unchanged.
    const struct
    {
        int result;
        std::vector<std::string> calls;
        const char* programNameAfter;
    } cases[] {
        { 0, {}, "-----" },
        { 1, { "delete" }, "-----" },
        { 5, {}, "-----" },
        { 100999, { "save Kicks" }, "-----" },
        { 101999, { "save Snares" }, "-----" },
        { 100001, { "load Kicks/B" }, "B" },
        { 101000, { "load Snares/S" }, "S" },
        { 100007, { "load Kicks/" }, "-----" },
        { 105000, { "load /" }, "-----" } };

    for (const auto& c : cases)
    {
        // Resets the name before each case so that a load in one row cannot make the next row's
        // check pass.
        processor->changeProgramName (0, "-----");
        std::vector<std::string> calls;

        handlePresetMenuResult (c.result, categories, *processor,
                                [&] (const juce::String& category, const juce::String& name)
                                { calls.push_back (("load " + category + "/" + name).toStdString()); },
                                [&] (const juce::String& category) { calls.push_back (("save " + category).toStdString()); },
                                [&] { calls.push_back ("delete"); });

        EXPECT_EQ (calls, c.calls) << c.result;
        EXPECT_EQ (programName(), c.programNameAfter) << c.result;
    }
}

TEST_F (PresetBrowserTest, ChoosingAPresetLoadsItAndRecordsItsCategory)
{
    writePreset ("Kicks", "A");
    writePreset ("Kicks", "B", "B", 0.25f);

    // 100001 is the second preset of the first category, B, whose file stores a Tune of 0.25.
    choose (100001);

    EXPECT_EQ (programName(), "B");
    EXPECT_EQ (presetLabel().getText(), "B");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "Kicks");
    EXPECT_FLOAT_EQ (parameterValue (tune), 0.25f);
}

TEST_F (PresetBrowserTest, APresetGoneSinceTheMenuOpenedLoadsNothingButTheCategoryIsRecorded)
{
    writePreset ("Kicks", "A");
    const auto file = writePreset ("Kicks", "B");

    pressOn (presetLabel());
    file.deleteFile();
    // Only A is left, so index 1 is past the end. Nothing loads, but the category is still
    // recorded.
    desktop.lastMenu().onResult (100001);

    EXPECT_EQ (programName(), "-----");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "Kicks");
}

TEST_F (PresetBrowserTest, APresetGoneOrRenamedSinceTheMenuOpenedLetsTheChosenIndexLoadWhateverNowStandsThere)
{
    const struct
    {
        const char* removed;
        const char* renamedTo; // null: the file is deleted
        int chosenIndex;
        const char* loaded;
    } cases[] {
        { "A", nullptr, 1, "C" },  // B was at index 1; C moved up into it
        { "B", "0B", 1, "A" } };   // the renamed file sorts first and pushes A to index 1

    for (const auto& c : cases)
    {
        // Each case starts from a fresh Kicks folder and a reset processor, because the previous
        // case deleted or renamed a file.
        home.productFolder().getChildFile ("Presets/Kicks").deleteRecursively();

        for (auto name : { "A", "B", "C" })
            writePreset ("Kicks", name);

        processor->changeProgramName (0, "-----");
        processor->setCurrentPresetCategory ("");

        pressOn (presetLabel());
        const auto file = presetFile ("Kicks", c.removed);

        if (c.renamedTo != nullptr)
            file.moveFileTo (presetFile ("Kicks", c.renamedTo));
        else
            file.deleteFile();

        // The id encodes only a position, so whatever file sorts at index 1 when the result
        // arrives is the one loaded.
        desktop.lastMenu().onResult (100000 + c.chosenIndex);

        EXPECT_EQ (programName(), c.loaded) << c.removed << " gone, index " << c.chosenIndex;
        EXPECT_EQ (presetLabel().getText(), c.loaded);
        EXPECT_EQ (processor->getCurrentPresetCategory(), "Kicks");
    }
}

TEST_F (PresetBrowserTest, ArrowsStepThroughTheCategoryWrappingAndFallBackToTheFirstPreset)
{
    for (auto name : { "A", "B", "C" })
        writePreset ("Kicks", name);

    choose (100000);
    ASSERT_EQ (processor->getCurrentPresetCategory(), "Kicks");

    const struct
    {
        const char* current;
        bool next;
        const char* loaded;
    } steps[] {
        { "B", true, "C" }, { "C", true, "A" }, { "A", false, "C" }, { "B", false, "A" },
        { "Missing", true, "A" }, { "Missing", false, "A" }, { "b", true, "A" } };

    for (const auto& step : steps)
    {
        processor->changeProgramName (0, step.current);
        clickArrow (step.next);
        EXPECT_EQ (programName(), step.loaded) << step.current << (step.next ? " next" : " previous");
        // The label shows the name in upper case, while the program name keeps the case stored in
        // the file.
        EXPECT_EQ (presetLabel().getText(), juce::String (step.loaded).toUpperCase());
    }
}

#if ! JUCE_WINDOWS
// Names whose bytes are not valid UTF-8 are left out of both the menu and the arrows' list, so B's
// neighbour in either direction is A.
TEST_F (PresetBrowserTest, NamesThatAreNotUtf8ShowNeitherInTheMenuNorUnderTheArrows)
{
    // A kit unpacked from an archive made with Windows-1252: a folder and a preset whose names
    // hold bytes that are no UTF-8.
    writePreset ("Kicks", "A");
    writePreset ("Kicks", "B");
    // Names made of raw bytes are built as std::filesystem paths, which keep the bytes as given.
    const std::filesystem::path presets (home.productFolder().getChildFile ("Presets").getFullPathName().toStdString());
    ASSERT_TRUE (std::filesystem::create_directory (presets / "\x80 Lo-Fi Kicks"));
    ASSERT_TRUE (writeRawFile (presets / "\x80 Lo-Fi Kicks" / "Kick.xml", "<Quorvelle/>"));
    ASSERT_TRUE (writeRawFile (presets / "Kicks" / "Caf\xe9.xml", "<Quorvelle/>"));

    EXPECT_EQ (presetMenu(), (std::vector<std::string> {
                                 "1 Delete Preset", "-", "Kicks", "  100000 A", "  100001 B", "  -", "  100999 Save Preset" }));

    choose (100001);
    clickArrow (true);
    EXPECT_EQ (programName(), "A");
    clickArrow (false);
    EXPECT_EQ (programName(), "B");
}
#endif

TEST_F (PresetBrowserTest, TheOnlyPresetOfACategoryIsItsOwnNeighbour)
{
    writePreset ("Toms", "Only", "Only", 0.25f);
    choose (100000);

    // With one preset, next and previous both reload it, which restores a Tune of 0.25 after it
    // has been moved to 0.75.
    setParameter (tune, 0.75f);
    clickArrow (true);
    EXPECT_FLOAT_EQ (parameterValue (tune), 0.25f);

    setParameter (tune, 0.75f);
    clickArrow (false);
    EXPECT_FLOAT_EQ (parameterValue (tune), 0.25f);
}

TEST_F (PresetBrowserTest, BeforeAnyLoadFromTheMenuTheArrowsAddressThePresetsFolderItself)
{
    writePreset ("Kicks", "A");

    // With no category recorded, the arrows look in Presets itself. At first it holds no preset
    // file, so nothing loads. After Loose is written there, the unknown current name makes the
    // arrow fall back to the first preset, Loose.
    clickArrow (true);
    EXPECT_EQ (programName(), "-----");

    writePreset ("", "Loose");
    clickArrow (false);
    EXPECT_EQ (programName(), "Loose");
}

TEST_F (PresetBrowserTest, BeforeAnyLoadFromTheMenuDeleteRemovesTheProgramsFileInThePresetsFolderItself)
{
    const auto inCategory = writePreset ("Kicks", "Loose");
    const auto atTop = writePreset ("", "Loose");
    ASSERT_EQ (atTop, home.productFolder().getChildFile ("Presets/Loose.xml"));
    ASSERT_EQ (processor->getCurrentPresetCategory(), "");

    processor->changeProgramName (0, "Loose");
    // Two files named Loose exist. With an empty category, delete resolves the name in Presets
    // itself, so only the top-level file is removed, and the program name stays as it was.
    choose (1);

    EXPECT_FALSE (atTop.exists());
    EXPECT_TRUE (inCategory.existsAsFile());
    EXPECT_EQ (programName(), "Loose");
}

TEST_F (PresetBrowserTest, DeleteRemovesTheCurrentPresetFileAndChangesNothingElse)
{
    writePreset ("Kicks", "A");
    const auto file = writePreset ("Kicks", "B");
    choose (100001);

    choose (1);

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (programName(), "B");
    EXPECT_EQ (presetLabel().getText(), "B");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "Kicks");

    // The list is read from disk again, so after B is deleted, next from the name B finds no match
    // and falls back to A.
    clickArrow (true);
    EXPECT_EQ (programName(), "A") << "the deleted name is no longer in the list";
}

TEST_F (PresetBrowserTest, DeleteGoesByTheProgramNameNotByTheFileLoaded)
{
    // File X stores the name Y. Loading it sets the program name to Y, so delete removes Y.xml and
    // leaves X.xml.
    const auto loaded = writePreset ("Kicks", "X", "Y");
    const auto named = writePreset ("Kicks", "Y");
    choose (100000);
    ASSERT_EQ (programName(), "Y");

    choose (1);

    EXPECT_TRUE (loaded.exists());
    EXPECT_FALSE (named.exists());
}

TEST_F (PresetBrowserTest, NamesThatCouldLeaveThePresetsFolderAddressNoFile)
{
    const auto outside = home.productFolder().getChildFile ("Escape.xml");
    outside.replaceWithText ("<Quorvelle><PresetName>Escaped</PresetName></Quorvelle>");

    const struct
    {
        const char* category;
        const char* name;
    } attempts[] { { "", "../Escape" }, { "..", "Escape" }, { "", "..\\Escape" } };

    // Each pair would resolve to a path above Presets. Delete and both arrows must leave
    // Escape.xml in place and the program name as it was set.
    for (const auto& attempt : attempts)
    {
        processor->setCurrentPresetCategory (attempt.category);
        processor->changeProgramName (0, attempt.name);

        choose (1);
        clickArrow (true);
        clickArrow (false);

        EXPECT_TRUE (outside.existsAsFile()) << attempt.category << " / " << attempt.name;
        EXPECT_EQ (programName(), attempt.name);
    }
}

TEST_F (PresetBrowserTest, SaveNamesTheProgramRecordsTheCategoryAndWritesTheFile)
{
    writePreset ("Kicks", "A");
    writePreset ("Snares", "S");
    setParameter (tune, 0.75f);

    // 101999 opens the save dialog for the second category, Snares.
    choose (101999);
    ASSERT_TRUE (overlay().isVisible());
    ASSERT_EQ (overlay().getNumChildComponents(), 1);

    answerSaveDialog ("My Snare", "Save");

    EXPECT_FALSE (overlay().isVisible());
    EXPECT_EQ (programName(), "My Snare");
    EXPECT_EQ (presetLabel().getText(), "MY SNARE");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "Snares");

    const auto file = presetFile ("Snares", "My Snare");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains ("<PresetName>My Snare</PresetName>"));

    // My Snare sorts before S, so next goes to S and then wraps back to My Snare, whose file holds
    // the saved Tune of 0.75.
    clickArrow (true);
    ASSERT_EQ (programName(), "S");
    clickArrow (true);
    EXPECT_EQ (programName(), "My Snare");
    EXPECT_FLOAT_EQ (parameterValue (tune), 0.75f);
}

TEST_F (PresetBrowserTest, ARefusedNameSavesNothingAndTheDialogSaysWhyKeepingTheTypedName)
{
    writePreset ("Kicks", "A");
    const auto filesBefore = allFiles();

    // "a" differs only in case from the preset "A" of the category.
    for (auto name : { "Sub/Name", "../Escape", "..", ".", "Back\\Slash", "", "CON", "Kick.", "a" })
    {
        SCOPED_TRACE (name);
        choose (100999);
        // Each refused name leaves the files, program name, label and category unchanged. The
        // dialog stays open with the reason given by findPresetSaveProblem and keeps the typed
        // text.
        answerSaveDialog (name, "Save");

        EXPECT_TRUE (overlay().isVisible());
        EXPECT_EQ (saveDialog().getMessage(), findPresetSaveProblem ("Kicks", name));
        EXPECT_TRUE (saveDialog().getMessage().isNotEmpty());
        EXPECT_EQ (typedText(), juce::String (name));

        EXPECT_EQ (allFiles(), filesBefore);
        EXPECT_EQ (programName(), "-----");
        EXPECT_EQ (presetLabel().getText(), "-----");
        EXPECT_EQ (processor->getCurrentPresetCategory(), "");
    }
}

TEST_F (PresetBrowserTest, AWriteThatFailsKeepsEverythingAndTheDialogOpenSoTheUserCanTryAgain)
{
    writePreset ("Kicks", "A");
    const auto inTheWay = presetFile ("Kicks", "My Kick");
    // A folder at the target path makes the write fail even though the name itself is accepted.
    ASSERT_TRUE (inTheWay.createDirectory());

    choose (100999);
    answerSaveDialog ("My Kick", "Save");

    EXPECT_TRUE (overlay().isVisible());
    EXPECT_EQ (saveDialog().getMessage(), "The preset could not be saved.");
    EXPECT_EQ (typedText(), "My Kick");
    EXPECT_EQ (programName(), "-----");
    EXPECT_EQ (presetLabel().getText(), "-----");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "");

    inTheWay.deleteFile();
    // Once the folder is gone, saving the same text again succeeds from the same open dialog.
    answerSaveDialog ("My Kick", "Save");

    EXPECT_FALSE (overlay().isVisible());
    EXPECT_TRUE (presetFile ("Kicks", "My Kick").existsAsFile());
    EXPECT_EQ (programName(), "My Kick");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "Kicks");

    choose (100999);
    // Opening the save dialog again shows it afresh, which clears the earlier message.
    EXPECT_EQ (saveDialog().getMessage(), "") << "a new dialog starts without the old message";
}

TEST_F (PresetBrowserTest, CancelOrAClickBesideTheDialogSavesNothing)
{
    writePreset ("Kicks", "A");

    choose (100999);
    answerSaveDialog ("Never", "Cancel");

    EXPECT_FALSE (overlay().isVisible());

    choose (100999);
    // A press on the overlay background at (5, 5) closes the dialog without saving, just as Cancel
    // does.
    overlay().mouseDown (mouseEventAt (overlay(), 5, 5));

    EXPECT_FALSE (overlay().isVisible());
    EXPECT_FALSE (presetFile ("Kicks", "Never").exists());
    EXPECT_EQ (programName(), "-----");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "");
}

TEST_F (PresetBrowserTest, SaveUnderAnExistingNameReplacesTheFileWithoutAsking)
{
    const auto file = writePreset ("Kicks", "A", "A", 0.25f);
    setParameter (tune, 0.75f);

    choose (100999);
    answerSaveDialog ("A", "Save");

    // Tune is set to 0 before loading, so the check proves the file now holds 0.75 rather than the
    // 0.25 it was first written with.
    setParameter (tune, 0.0f);
    choose (100000);
    EXPECT_FLOAT_EQ (parameterValue (tune), 0.75f);
}

TEST_F (PresetBrowserTest, TheSaveDialogReplacesTheAboutBoxInTheOverlay)
{
    writePreset ("Kicks", "A");
    // The press at (10, 10) puts the About box into the overlay. Hiding the overlay keeps the box
    // as its content, so the save dialog has something to replace.
    pressOn (*editor, 10, 10);
    overlay().setVisible (false);

    choose (100999);

    ASSERT_EQ (overlay().getNumChildComponents(), 1);
    EXPECT_EQ (overlay().getChildComponent (0), overlay().content);
    EXPECT_NE (dynamic_cast<InputDialog*> (overlay().content), nullptr);
    EXPECT_EQ (saveDialog().getBounds().getWidth(), 450);
}

TEST_F (PresetBrowserTest, APresetMenuLeftOpenWhenTheEditorClosesLoadsNothing)
{
    writePreset ("Kicks", "A");
    pressOn (presetLabel());
    // Copies the menu callback before the editor is destroyed, then calls it as a late menu result
    // would arrive.
    auto result = desktop.lastMenu().onResult;

    closeEditor();
    result (100000);

    // The late result must load nothing and leave the category empty.
    EXPECT_EQ (programName(), "-----");
    EXPECT_EQ (processor->getCurrentPresetCategory(), "");
}
