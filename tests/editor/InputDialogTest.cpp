/*
 * Tests InputDialog, which the editor uses to ask for a preset name. The SaveDialog fixture shows
 * it with Save and Cancel and records each callback as a text and a button index. It finds the
 * text field and the buttons by scanning the dialog's children by type, so the tests drive the
 * dialog through those children as a user would. The tests check the layout, the values passed to
 * the callback, the rebuild that every show performs, and the title and one-line message, which
 * are captured by a recording graphics context.
 */
#include "editor/InputDialog.h"
#include "editor/Palette.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace
{
struct Result
{
    juce::String text;
    int index;
};

/** The editor's "Save Preset" dialog, with its results collected. */
struct SaveDialog : public ::testing::Test
{
    SaveDialog() { showWith ({ "Save", "Cancel" }); }

    void showWith (const juce::StringArray& labels)
    {
        dialog.show ("Save Preset", labels, [this] (juce::String text, int index) { results.push_back ({ text, index }); });
    }

    // Returns the first TextEditor child. It throws rather than return a bad reference when there
    // is no field, as happens before show() has been called.
    juce::TextEditor& field()
    {
        for (auto* child : dialog.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return *editor;

        throw std::runtime_error ("the dialog has no text field");
    }

    // Collects the TextButton children in child order, which the layout tests expect to match the
    // order of the labels passed to show().
    std::vector<juce::TextButton*> buttons()
    {
        std::vector<juce::TextButton*> found;

        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                found.push_back (button);

        return found;
    }

    // Sends one key press per character to the field, as typing would, instead of setting the text
    // directly.
    void type (const juce::String& text)
    {
        for (auto character : text)
            field().keyPressed (juce::KeyPress (0, {}, character));
    }

    /** What a mouse click on the button runs. */
    void click (int index) { buttons().at ((size_t) index)->onClick(); }

    InputDialog dialog;
    std::vector<Result> results;
};
} // namespace

// The expected bounds match a centred row of 100-wide buttons with 15-pixel gaps. Two buttons take
// 215, so the first starts at (450 - 215) / 2 = 117.5, drawn at 117, and the second at 117 + 115 =
// 232.
TEST_F (SaveDialog, LaysOutTheFieldAndTheButtonRowCentred)
{
    ASSERT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 450, 200));
    EXPECT_EQ (field().getBounds(), juce::Rectangle<int> (25, 70, 400, 25));
    EXPECT_TRUE (field().isVisible());
    EXPECT_FALSE (field().isMultiLine());

    const auto row = buttons();
    ASSERT_EQ (row.size(), 2u);
    EXPECT_EQ (row[0]->getButtonText(), "Save");
    EXPECT_EQ (row[0]->getBounds(), juce::Rectangle<int> (117, 160, 100, 25));
    EXPECT_EQ (row[1]->getButtonText(), "Cancel");
    EXPECT_EQ (row[1]->getBounds(), juce::Rectangle<int> (232, 160, 100, 25));
}

// The empty and space-padded cases show that the text reaches the callback untrimmed, and that an
// empty name is still delivered.
TEST_F (SaveDialog, ReportsTheFieldsTextAndTheClickedButton)
{
    struct Case { const char* typed; int button; };
    const Case cases[] = {
        { "Deep Kick 2", 1 },
        { "", 0 },
        { "  spaced  ", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Showing the dialog again empties the field. Clearing results makes sure only this pass's
        // click is counted.
        showWith ({ "Save", "Cancel" });
        results.clear();

        type (c.typed);
        click (c.button);

        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].text, juce::String (c.typed));
        EXPECT_EQ (results[0].index, c.button);
        EXPECT_EQ (field().getText(), juce::String (c.typed)) << "a click leaves the field as it is";
    }
}

// Return and Escape go to the field only. Neither one delivers a result or clears the text.
TEST_F (SaveDialog, DeliversNothingOnReturnOrEscape)
{
    type ("Snare");
    field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    field().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_TRUE (results.empty());
    EXPECT_EQ (field().getText(), "Snare");
}

// Three buttons make a row of 3 x 100 + 2 x 15 = 330, which starts at (450 - 330) / 2 = 60. The
// third button then starts at 60 + 2 x 115 = 290.
TEST_F (SaveDialog, RebuildsTheButtonRowAndEmptiesTheFieldOnEveryShow)
{
    type ("left over");
    showWith ({ "One", "Two", "Three" });

    auto row = buttons();
    ASSERT_EQ (row.size(), 3u);
    EXPECT_EQ (field().getText(), "");
    EXPECT_EQ (row[0]->getBounds(), juce::Rectangle<int> (60, 160, 100, 25));
    EXPECT_EQ (row[2]->getBounds(), juce::Rectangle<int> (290, 160, 100, 25));

    for (int i = 0; i < 3; ++i)
        click (i);

    ASSERT_EQ (results.size(), 3u);
    EXPECT_EQ (results[0].index, 0);
    EXPECT_EQ (results[2].index, 2);

    // An empty label list removes every button and leaves the field as the only child, in its
    // usual place.
    showWith ({});
    EXPECT_TRUE (buttons().empty());
    EXPECT_EQ (dialog.getNumChildComponents(), 1);
    EXPECT_EQ (field().getBounds(), juce::Rectangle<int> (25, 70, 400, 25));
}

// show() creates the children, so field() would throw on a dialog that has never been shown.
TEST (InputDialog, HasNoChildrenBeforeItIsShown)
{
    InputDialog dialog;
    EXPECT_EQ (dialog.getNumChildComponents(), 0);
}

TEST_F (SaveDialog, DrawsItsTitleInTranslucentAccentAtTheTop)
{
    const auto context = recordOwnPaint (dialog);

    ASSERT_FALSE (context.glyphs.empty());

    for (const auto& glyph : context.glyphs)
    {
        // An alpha of 178 out of 255 is about 70 percent opacity.
        EXPECT_EQ (describe (glyph.colour), describe (Palette::accent.withAlpha ((juce::uint8) 178)));
        EXPECT_FLOAT_EQ (glyph.fontHeight, 24.0f);
        EXPECT_GE (glyph.origin.x, 10.0f);
        EXPECT_LE (glyph.origin.x, 440.0f);
        EXPECT_GE (glyph.origin.y, 10.0f);
        EXPECT_LE (glyph.origin.y, 60.0f);
    }
}

// Four repetitions cannot fit on one line. Each distinct glyph baseline counts one drawn line, and
// there must be two or three of them inside the 10-pixel side margins.
TEST (InputDialog, WrapsALongTitleIntoAtMostThreeLinesInsideTheTitleArea)
{
    InputDialog dialog;
    dialog.show (juce::String::repeatedString ("A title far too long for one line of the dialog ", 4), { "OK" }, nullptr);

    const auto context = recordOwnPaint (dialog);
    std::set<float> baselines;

    for (const auto& glyph : context.glyphs)
    {
        baselines.insert (glyph.origin.y);
        EXPECT_GE (glyph.origin.x, 10.0f);
        EXPECT_LE (glyph.origin.x, 440.0f);
    }

    EXPECT_GE (baselines.size(), 2u);
    EXPECT_LE (baselines.size(), 3u);
}

TEST_F (SaveDialog, ShowsAMessageInOneLineUnderTheFieldUntilTheNextShow)
{
    type ("Kick.");
    dialog.showMessage ("The name cannot end with a dot or a space.");

    EXPECT_EQ (field().getText(), "Kick.");

    const auto context = recordOwnPaint (dialog);
    std::set<float> messageBaselines;

    for (const auto& glyph : context.glyphs)
    {
        // Only glyphs in the plain accent colour belong to the message. The title uses the accent
        // at alpha 178, so this comparison leaves it out.
        if (glyph.colour != Palette::accent)
            continue;

        messageBaselines.insert (glyph.origin.y);
        EXPECT_FLOAT_EQ (glyph.fontHeight, 15.0f);
        EXPECT_GE (glyph.origin.x, 10.0f);
        EXPECT_LE (glyph.origin.x, 440.0f);
    }

    ASSERT_EQ (messageBaselines.size(), 1u);
    // The message baseline must fall between the bottom of the field, at 70 + 25 = 95, and the
    // button row at 160.
    EXPECT_GT (*messageBaselines.begin(), 105.0f);
    EXPECT_LT (*messageBaselines.begin(), 145.0f);

    showWith ({ "Save", "Cancel" });
    EXPECT_EQ (dialog.getMessage(), "");
}
