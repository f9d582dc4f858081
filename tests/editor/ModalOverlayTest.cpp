/*
 * Tests ModalOverlay, the dimmed layer that hosts one dialog at a time. The fixture sizes it as
 * the editor does. setContent replaces any earlier child, centres the dialog and makes it visible,
 * and a resize centres the dialog again. A press on the overlay itself hides it unless
 * closeOnBackgroundClick is false, the content stays in place while the overlay is hidden, and
 * painting fills the whole area with translucent black and brings the overlay to the front of its
 * parent.
 */
#include "editor/AboutDialog.h"
#include "editor/InputDialog.h"
#include "editor/ModalOverlay.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The overlay as the editor sets it up: covering 1530 x 1050, with the About box of 550 x 180
    and the 450 x 200 save dialog to host. */
struct EditorOverlay : public ::testing::Test
{
    EditorOverlay()
    {
        aboutBox.setBounds (0, 0, 550, 180);
        overlay.setBounds (0, 0, 1530, 1050);
    }

    ModalOverlay overlay;
    AboutDialog aboutBox;
    InputDialog saveDialog;
};
} // namespace

TEST_F (EditorOverlay, HostsExactlyOneDialogCentredOnItself)
{
    struct Step { const char* name; juce::Component* dialog; juce::Rectangle<int> expected; };
    // Centring gives (1530 - 550) / 2 = 490 and (1050 - 180) / 2 = 435 for the About box, and 540
    // and 425 for the 450 x 200 dialog. Passing the same box twice must still leave exactly one
    // child.
    const Step steps[] = {
        { "about box", &aboutBox, { 490, 435, 550, 180 } },
        { "about box again", &aboutBox, { 490, 435, 550, 180 } },
        { "save dialog replaces it", &saveDialog, { 540, 425, 450, 200 } },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        overlay.setContent (*s.dialog);

        ASSERT_EQ (overlay.getNumChildComponents(), 1);
        EXPECT_EQ (overlay.getChildComponent (0), s.dialog);
        EXPECT_EQ (overlay.content, s.dialog);
        EXPECT_TRUE (s.dialog->isVisible());
        EXPECT_EQ (s.dialog->getBounds(), s.expected);
    }
}

TEST_F (EditorOverlay, KeepsItsLastDialogWhileHiddenAndShownAgain)
{
    overlay.setContent (aboutBox);
    // The second dialog replaces the first. Hiding and showing the overlay afterwards leaves the
    // hosted dialog where it is.
    overlay.setContent (saveDialog);
    overlay.setVisible (true);
    overlay.setVisible (false);
    overlay.setVisible (true);

    ASSERT_EQ (overlay.getNumChildComponents(), 1);
    EXPECT_EQ (overlay.content, &saveDialog);
}

TEST_F (EditorOverlay, CentresItsDialogAgainWhenResized)
{
    overlay.setContent (aboutBox);
    overlay.setBounds (0, 0, 1000, 600);

    // The new centre gives (1000 - 550) / 2 = 225 and (600 - 180) / 2 = 210.
    EXPECT_EQ (aboutBox.getBounds(), juce::Rectangle<int> (225, 210, 550, 180));
}

TEST (ModalOverlay, WithoutADialogResizesWithoutChildren)
{
    ModalOverlay overlay;
    overlay.setBounds (0, 0, 300, 200);
    overlay.setBounds (0, 0, 600, 400);

    EXPECT_EQ (overlay.getNumChildComponents(), 0);
    EXPECT_EQ (overlay.content, nullptr);
}

TEST_F (EditorOverlay, ClosesOnAPressOnTheDimmedBackgroundOnly)
{
    overlay.setContent (aboutBox);
    overlay.setVisible (true);

    // Presses go to the deepest component under the pointer: on the box they reach the box or
    // its children, never the overlay behind it.
    for (auto point : { juce::Point<int> (765, 525), juce::Point<int> (500, 445), juce::Point<int> (600, 540) })
    {
        auto* target = overlay.getComponentAt (point);
        EXPECT_TRUE (target == &aboutBox || aboutBox.isParentOf (target)) << point.toString();
    }

    EXPECT_EQ (overlay.getComponentAt (juce::Point<int> (100, 100)), &overlay);
    // The box spans x from 490 to 1039, so the point (489, 525) is just outside it and the overlay
    // itself receives the press.
    EXPECT_EQ (overlay.getComponentAt (juce::Point<int> (489, 525)), &overlay);

    // A press handled by the box does not reach the overlay's handler, so the overlay stays
    // visible.
    aboutBox.mouseDown (mouseEventAt (aboutBox, { 100.0f, 100.0f }));
    EXPECT_TRUE (overlay.isVisible());

    overlay.mouseDown (mouseEventAt (overlay, { 100.0f, 100.0f }));
    EXPECT_FALSE (overlay.isVisible());
    // Closing hides the overlay but keeps its content for the next time it is shown.
    EXPECT_EQ (overlay.content, &aboutBox);
}

TEST_F (EditorOverlay, StaysOpenOnABackgroundPressWhenAskedTo)
{
    overlay.closeOnBackgroundClick = false;
    overlay.setContent (aboutBox);
    overlay.setVisible (true);

    overlay.mouseDown (mouseEventAt (overlay, { 100.0f, 100.0f }));

    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (EditorOverlay, DimsTheWholeEditorAndComesToTheFrontWhenPainted)
{
    juce::Component editor;
    editor.setBounds (0, 0, 1530, 1050);
    editor.addChildComponent (overlay);
    juce::Component addedLater;
    editor.addAndMakeVisible (addedLater);
    overlay.setVisible (true);

    const auto context = recordOwnPaint (overlay);

    // Painting moved the overlay above addedLater, even though that component was added after it.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), &overlay);
    ASSERT_EQ (context.fills.size(), 1u);
    // Black at alpha 178 covers the full 1530 x 1050 area.
    EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 178)));
    EXPECT_TRUE (near (context.fills[0].bounds(), juce::Rectangle<float> { 0.0f, 0.0f, 1530.0f, 1050.0f }));
}
