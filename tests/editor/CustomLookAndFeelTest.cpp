/*
 * Tests the custom look: its colour table, its use of the embedded semi-bold typeface, and the
 * fill of a text button's background in each state. A memory-only peer and window put a button on
 * a desktop, so keyboard focus can be grabbed without a display. Each fill case records the
 * drawing into a RecordingContext and checks the one fill's colour and bounds against a
 * ButtonState row.
 */
#include "editor/CustomLookAndFeel.h"
#include "editor/Palette.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <optional>

namespace
{
/** A window peer that exists only in memory: it lets a component count as showing so that it
    can take the keyboard focus, without a display. */
class MemoryPeer : public juce::ComponentPeer
{
public:
    // Only the bounds are kept. Every other call does nothing or gives a fixed answer, and the
    // frame size is empty.
    MemoryPeer (juce::Component& c, int flags) : ComponentPeer (c, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // With no frame, converting between local and global coordinates is just an offset by the
    // peer's position.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    // Always reports the window as focused, whatever happens to it.
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

class MemoryWindow : public juce::Component
{
public:
    // The size is set before addToDesktop, so the peer starts with those bounds; showing the
    // window lets a child count as showing.
    MemoryWindow()
    {
        setSize (200, 100);
        addToDesktop (0);
        setVisible (true);
    }

    // Removing it from the desktop deletes the peer while the component is still whole.
    ~MemoryWindow() override { removeFromDesktop(); }

    // Overriding this makes addToDesktop build a MemoryPeer in place of a native window.
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new MemoryPeer (*this, styleFlags); }
};

struct ButtonState
{
    const char* name;
    int width, height;
    bool enabled, focused, highlighted, down;
    juce::Colour expected;
    juce::Rectangle<float> bounds;
    // Empty in most rows, so the loop falls back to the look's own button colour.
    std::optional<juce::Colour> background {}; // the look's button colour unless given
};
} // namespace

TEST (CustomLookAndFeel, SetsTheEditorColoursAndKeepsLabelTextWhite)
{
    CustomLookAndFeel laf;

    struct Case { const char* name; int id; juce::Colour expected; };
    const Case cases[] = {
        { "menu background", juce::PopupMenu::backgroundColourId, Palette::lightGrey },
        { "menu text", juce::PopupMenu::textColourId, Palette::darkGrey },
        { "menu highlight", juce::PopupMenu::highlightedBackgroundColourId, Palette::midGrey },
        { "button", juce::TextButton::buttonColourId, Palette::accent },
        { "button text", juce::TextButton::textColourOffId, Palette::nearWhite },
        { "editor outline", juce::TextEditor::outlineColourId, Palette::accent },
        { "editor focused outline", juce::TextEditor::focusedOutlineColourId, Palette::accent },
        { "editor text", juce::TextEditor::textColourId, Palette::darkGrey },
        { "editor background", juce::TextEditor::backgroundColourId, Palette::nearWhite },
        { "slider background", juce::Slider::backgroundColourId, juce::Colour (0xb2000000) },
        { "slider track", juce::Slider::trackColourId, Palette::greyTranslucent },
        { "slider thumb", juce::Slider::thumbColourId, Palette::accent },
        { "label text", juce::Label::textColourId, juce::Colours::white },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (describe (laf.findColour (c.id)), describe (c.expected));
    }
}

TEST (CustomLookAndFeel, DrawsDefaultFontTextInTheEmbeddedSemiBold)
{
    CustomLookAndFeel laf;
    juce::TextButton button ("Save");

    // A plain 14-point font asks for the default typeface, which the look answers with the
    // semi-bold one.
    const auto semiBold = laf.getTypefaceForFont (juce::Font (14.0f));
    ASSERT_NE (semiBold, nullptr);

    const auto fromResource = juce::Typeface::createSystemTypefaceFor (
        BinaryData::OpenSansSemiBold_ttf, (size_t) BinaryData::OpenSansSemiBold_ttfSize);
    // The two typefaces are compared by name and style rather than by pointer.
    EXPECT_EQ (semiBold->getName(), fromResource->getName());
    EXPECT_EQ (semiBold->getStyle(), fromResource->getStyle());

    // The editor installs the look on itself, not as the process default, so the fonts it hands
    // out must carry the typeface themselves.
    EXPECT_EQ (laf.getTextButtonFont (button, 25).getTypefacePtr(), semiBold);
    EXPECT_FLOAT_EQ (laf.getTextButtonFont (button, 25).getHeight(), 15.0f);
    EXPECT_EQ (laf.getPopupMenuFont().getTypefacePtr(), semiBold);
}

TEST (CustomLookAndFeel, FillsTextButtonsFlatWithSmallCorners)
{
    // The accent (208, 90, 39) has HSB saturation 0.8125: times 0.9 it becomes (208, 102, 56),
    // times 1.3 it is capped at 1, (208, 63, 0). A pressed button lays black at alpha 51 over
    // it, a hovered one black at alpha 13 (the accent is brighter than half). Over a colour
    // darker than half, such as the dark grey (40, 40, 40), the overlay is white instead.
    const ButtonState cases[] = {
        { "rest", 100, 25, true, false, false, false, juce::Colour (208, 102, 56), { 0.5f, 0.5f, 99.0f, 24.0f } },
        { "focused", 100, 25, true, true, false, false, juce::Colour (208, 63, 0), { 0.5f, 0.5f, 99.0f, 24.0f } },
        { "disabled", 100, 25, false, false, false, false, juce::Colour ((juce::uint8) 208, 102, 56, (juce::uint8) 128), { 0.5f, 0.5f, 99.0f, 24.0f } },
        { "down", 100, 25, true, false, false, true, juce::Colour (165, 81, 44), { 0.5f, 0.5f, 99.0f, 24.0f } },
        { "hovered", 100, 25, true, false, true, false, juce::Colour (196, 96, 52), { 0.5f, 0.5f, 99.0f, 24.0f } },
        { "one pixel", 1, 1, true, false, false, false, juce::Colour (208, 102, 56), { 0.5f, 0.5f, 0.0f, 0.0f } },
        { "dark at rest", 100, 25, true, false, false, false, juce::Colour (40, 40, 40), { 0.5f, 0.5f, 99.0f, 24.0f }, Palette::darkGrey },
        { "dark down", 100, 25, true, false, false, true, juce::Colour (83, 83, 83), { 0.5f, 0.5f, 99.0f, 24.0f }, Palette::darkGrey },
        { "dark hovered", 100, 25, true, false, true, false, juce::Colour (51, 51, 51), { 0.5f, 0.5f, 99.0f, 24.0f }, Palette::darkGrey },
    };

    // A fresh look, window and button for each case, so the focus or enabled state of one case
    // cannot carry into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CustomLookAndFeel laf;
        MemoryWindow window;
        juce::TextButton button ("Save");
        button.setLookAndFeel (&laf);
        button.setBounds (0, 0, c.width, c.height);
        button.setEnabled (c.enabled);
        window.addAndMakeVisible (button);

        if (c.focused)
            button.grabKeyboardFocus();

        // If focus could not be taken, the test stops here rather than reporting a wrong colour.
        ASSERT_EQ (button.hasKeyboardFocus (true), c.focused);

        RecordingContext context;
        juce::Graphics g (context);
        laf.drawButtonBackground (g, button, c.background.value_or (laf.findColour (juce::TextButton::buttonColourId)),
                                  c.highlighted, c.down);

        ASSERT_EQ (context.fills.size(), 1u);
        EXPECT_EQ (describe (context.fills[0].colour), describe (c.expected));
        // The fill is inset by half a pixel, so 100 x 25 gives (0.5, 0.5, 99, 24) and a 1 x 1
        // button gives a fill of zero size.
        EXPECT_TRUE (near (context.fills[0].bounds(), c.bounds));

        // Detaches the look before the loop's locals are destroyed.
        button.setLookAndFeel (nullptr);
    }
}

TEST (CustomLookAndFeel, RoundsTheButtonCornersByTwoPixelsOnly)
{
    CustomLookAndFeel laf;
    juce::TextButton button ("Save");
    button.setBounds (0, 0, 100, 25);

    RecordingContext context;
    juce::Graphics g (context);
    laf.drawButtonBackground (g, button, Palette::accent, false, false);

    ASSERT_EQ (context.fills.size(), 1u);
    const auto& fill = context.fills[0].path;

    // A corner of 2 leaves the corner pixel's centre outside and the point 2 pixels in inside.
    EXPECT_FALSE (fill.contains (0.6f, 0.6f));
    EXPECT_TRUE (fill.contains (2.5f, 1.0f));
    EXPECT_TRUE (fill.contains (1.0f, 2.5f));
    EXPECT_FALSE (fill.contains (99.4f, 24.4f));
    EXPECT_TRUE (fill.contains (97.5f, 24.0f));
}
