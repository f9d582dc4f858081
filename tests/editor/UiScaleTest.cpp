/*
 * Checks the editor's UI scale. `getMaximumUiScale` fits the 1530 x 1050 editor into the usable
 * area, and the scale menu opens from the corner at (1510, 1030). The tests cover the transform
 * applied when the editor is shown, ignoring the host's requested scale, storing a chosen entry in
 * the settings, and reapplying a stored scale on show or reopen. `scaleMenuOn` sets the fake
 * display, shows the editor and returns the menu lines. `appliedScale` reads the resulting
 * transform.
 */
#include "EditorTestSupport.h"

#include "editor/UiScale.h"

namespace
{
    float appliedScale (const juce::Component& editor)
    {
        // Reads only the x scale of the transform, which holds when the scale is uniform without
        // rotation.
        return editor.getTransform().mat00;
    }

    juce::File settingsFile()
    {
        return juce::File (getProductFolder()).getChildFile ("Settings.json");
    }
}

class UiScaleTest : public EditorTest
{
protected:
    /** Shows the editor on a display with the given usable area, as a host opening its window
        would, and presses the scale corner. */
    std::vector<std::string> scaleMenuOn (juce::Rectangle<int> usableArea)
    {
        desktop.usableArea = usableArea;
        editor->setVisible (true);
        // Clearing first makes `lastMenu` the menu from this press.
        desktop.openedMenus.clear();
        pressOn (*editor, 1510, 1030);
        return describeMenu (desktop.lastMenu().menu);
    }
};

TEST_F (UiScaleTest, FitsTheEditorPlusMarginsIntoTheUsableArea)
{
    // The ratio is the smaller of (width - 120) / 1530 and (height - 120) / 1050. For 1920 x 1040
    // that is min(1800/1530, 920/1050), so the height decides. For 1400 x 2000 the width decides.
    EXPECT_NEAR (getMaximumUiScale ({ 0, 0, 1920, 1040 }), 920.0 / 1050.0, 1e-12);
    EXPECT_NEAR (getMaximumUiScale ({ 0, 0, 2560, 1400 }), 1280.0 / 1050.0, 1e-12);
    EXPECT_NEAR (getMaximumUiScale ({ 0, 0, 3840, 2120 }), 2000.0 / 1050.0, 1e-12);
    EXPECT_NEAR (getMaximumUiScale ({ 0, 0, 1400, 2000 }), 1280.0 / 1530.0, 1e-12) << "a narrow display";
}

TEST_F (UiScaleTest, NeverGoesBelowHalfSizeOnATinyDisplay)
{
    // 764/1530 and 524/1050 both fall just under 0.5, and a zero area goes negative; all three
    // clamp to 0.5.
    EXPECT_EQ (getMaximumUiScale ({ 0, 0, 884, 1000 }), 0.5);
    EXPECT_EQ (getMaximumUiScale ({ 0, 0, 2000, 644 }), 0.5);
    EXPECT_EQ (getMaximumUiScale ({ 0, 0, 0, 0 }), 0.5);
}

TEST_F (UiScaleTest, OnAFullHdDisplayOnly75And80AreEnabledAndTheStored100IsTickedButDisabled)
{
    // The maximum is 920/1050 ≈ 0.876, so only 75% and 80% fit. The stored 100% is still ticked,
    // but the editor shows at the maximum.
    EXPECT_EQ (scaleMenuOn ({ 0, 0, 1920, 1040 }),
               (std::vector<std::string> { "1 75%", "2 80%", "3 90% (disabled)", "4 100% (disabled) (ticked)",
                                           "5 110% (disabled)", "6 120% (disabled)", "7 130% (disabled)",
                                           "8 140% (disabled)", "9 150% (disabled)" }));
    EXPECT_FLOAT_EQ (appliedScale (*editor), (float) (920.0 / 1050.0));
}

TEST_F (UiScaleTest, OnA1400PixelHighDisplayEntriesUpTo120AreEnabled)
{
    // The maximum is 1280/1050 ≈ 1.219, enabling entries up to 120%.
    EXPECT_EQ (scaleMenuOn ({ 0, 0, 2560, 1400 }),
               (std::vector<std::string> { "1 75%", "2 80%", "3 90%", "4 100% (ticked)", "5 110%", "6 120%",
                                           "7 130% (disabled)", "8 140% (disabled)", "9 150% (disabled)" }));
    EXPECT_EQ (appliedScale (*editor), 1.0f);
}

TEST_F (UiScaleTest, OnALargeDisplayEveryEntryIsEnabledAndTheEditorShowsAtTheStoredPercentage)
{
    pluginSettings.uiScaling = 150;

    EXPECT_EQ (scaleMenuOn ({ 0, 0, 3840, 2120 }),
               (std::vector<std::string> { "1 75%", "2 80%", "3 90%", "4 100%", "5 110%", "6 120%", "7 130%",
                                           "8 140%", "9 150% (ticked)" }));
    EXPECT_EQ (appliedScale (*editor), 1.5f);
}

TEST_F (UiScaleTest, AStoredPercentageThatIsNoEntryTicksNothingButIsApplied)
{
    // 85 is not among the entries, so nothing is ticked, yet 0.85 is applied.
    pluginSettings.uiScaling = 85;

    for (const auto& line : scaleMenuOn ({ 0, 0, 3840, 2120 }))
        EXPECT_EQ (line.find ("ticked"), std::string::npos) << line;

    EXPECT_EQ (appliedScale (*editor), 0.85f);
}

TEST_F (UiScaleTest, IgnoresTheScaleTheHostAsksFor)
{
    desktop.usableArea = juce::Rectangle<int> (0, 0, 2560, 1400);
    editor->setScaleFactor (2.0f);
    EXPECT_EQ (appliedScale (*editor), 1.0f);

    editor->setScaleFactor (0.25f);
    EXPECT_EQ (appliedScale (*editor), 1.0f);
}

TEST_F (UiScaleTest, ChoosingAnEntryStoresItRescalesAndWritesTheSettingsFile)
{
    scaleMenuOn ({ 0, 0, 2560, 1400 });
    // Result 7 is the seventh entry, 130%. It is stored as chosen, but the applied scale is capped
    // at this display's maximum of 1280/1050.
    desktop.lastMenu().onResult (7);

    EXPECT_EQ (pluginSettings.uiScaling.load(), 130);
    EXPECT_FLOAT_EQ (appliedScale (*editor), (float) (1280.0 / 1050.0));
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("\"UiScaling\": 130"));
}

TEST_F (UiScaleTest, DismissingTheMenuChangesAndWritesNothing)
{
    scaleMenuOn ({ 0, 0, 2560, 1400 });
    // The file is rewritten after the menu opens. It must still match byte for byte afterwards,
    // proving a dismissal writes nothing.
    settingsFile().replaceWithText ("{ \"UiScaling\": 100, \"Kept\": 1 }");

    desktop.lastMenu().onResult (0);

    EXPECT_EQ (pluginSettings.uiScaling.load(), 100);
    EXPECT_EQ (settingsFile().loadFileAsString(), "{ \"UiScaling\": 100, \"Kept\": 1 }");
}

TEST_F (UiScaleTest, WithoutADisplayTheMenuOffers75To100AndTheEditorKeepsItsScale)
{
    desktop.usableArea.reset();
    pluginSettings.uiScaling = 80;
    editor->setVisible (true);
    EXPECT_TRUE (editor->getTransform().isIdentity());

    pressOn (*editor, 1510, 1030);
    // With no usable area, entries up to 100% stay enabled and the transform stays identity
    // despite the stored 80.
    EXPECT_EQ (describeMenu (desktop.lastMenu().menu),
               (std::vector<std::string> { "1 75%", "2 80% (ticked)", "3 90%", "4 100%", "5 110% (disabled)",
                                           "6 120% (disabled)", "7 130% (disabled)", "8 140% (disabled)",
                                           "9 150% (disabled)" }));
}

TEST_F (UiScaleTest, AStoredScaleOfZeroOrATinyDisplayShowsTheEditorAtHalfSize)
{
    pluginSettings.uiScaling = 0;
    desktop.usableArea = juce::Rectangle<int> (0, 0, 3840, 2120);
    editor->setVisible (true);
    EXPECT_EQ (appliedScale (*editor), 0.5f);

    pluginSettings.uiScaling = 100;
    // A 640 x 480 area gives a maximum of 0.5, below every entry, so each line must read disabled.
    desktop.usableArea = juce::Rectangle<int> (0, 0, 640, 480);
    editor->setVisible (false);
    EXPECT_EQ (appliedScale (*editor), 0.5f);

    pressOn (*editor, 1510, 1030);
    for (const auto& line : describeMenu (desktop.lastMenu().menu))
        EXPECT_NE (line.find ("(disabled)"), std::string::npos) << line;
}

TEST_F (UiScaleTest, AnEditorHiddenAndShownAgainReappliesTheStoredScale)
{
    desktop.usableArea = juce::Rectangle<int> (0, 0, 3840, 2120);
    editor->setVisible (true);
    EXPECT_EQ (appliedScale (*editor), 1.0f);

    pluginSettings.uiScaling = 120;
    // Changing the stored value alone does not rescale the editor; showing it again does.
    EXPECT_EQ (appliedScale (*editor), 1.0f) << "nothing changes until the scale is applied again";

    editor->setVisible (false);
    editor->setVisible (true);
    EXPECT_EQ (appliedScale (*editor), 1.2f);
}

TEST_F (UiScaleTest, AnEditorOpenedLaterStartsFromTheStoredSettings)
{
    desktop.usableArea = juce::Rectangle<int> (0, 0, 3840, 2120);
    // A newly opened editor takes its scale from the settings file, not from the previous editor.
    settingsFile().replaceWithText ("{ \"UiScaling\": 140 }");

    closeEditor();
    openEditor();
    editor->setVisible (true);

    EXPECT_EQ (appliedScale (*editor), 1.4f);
}
