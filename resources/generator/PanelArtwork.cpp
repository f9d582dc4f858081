/*
 * Paints the editor's background onto a 1530 by 1050 image and returns it without alpha. Fixed
 * tables give each control's top-left corner and each title bar's span, and the Painter reads them
 * to place captions, scales, symbols and dividers. Moving a control therefore means changing its
 * entry here. Drawing runs in two Graphics passes over the same image: flat surfaces and brushed
 * streaks come first, then grain, then edges, bars, text and logos on top, so the grain never
 * touches the lettering.
 */
#include "PanelArtwork.h"

#include "WidgetArtwork.h"

namespace artwork
{
namespace
{
    using Rect = juce::Rectangle<float>;
    using juce::Point;

    //==============================================================================================
    // Where the editor puts its controls (x, y of the top-left corner); the captions follow them.
    constexpr int width = 1530;
    constexpr int height = 1050;

    // There are eight faders. At each one, faderScales centres a slot and a scale on x + 33.
    constexpr float faderXs[] = { 322, 442, 562, 682, 802, 922, 1042, 1339 };
    constexpr float faderY = 242;
    constexpr float faderHeight = 289;
    constexpr float faderTrackOffset = 33; // the track's centre line inside the fader
    constexpr float faderCapLine = 22.5f;  // the light line across the cap picture

    const Rect modeDial (132, 316, 141, 141);
    const Point<float> dialCentre (132 + 62, 316 + 62); // the face turns about (62, 62)

    // A horizontal switch with the words for its two ends. switchCaptions skips an entry whose
    // words are null.
    struct SwitchCaption
    {
        float x, y;
        const char* off;
        const char* on;
    };

    // Horizontal switches are 84 x 50 with their track from x + 14 to x + 70, centred at y + 25.
    const SwitchCaption horizontalSwitches[] = {
        { 312, 524, "SOFT", "CLICK" },
        { 552, 524, "FREE", "SYNC" },
        { 792, 524, "UP", "DOWN" },
        { 1032, 524, nullptr, nullptr }, // square wave, triangle wave: drawn as symbols
        { 1332, 524, "MONO", "POLY" },
    };
    // This is the same corner as the fourth horizontal switch; the wave symbols are drawn from it.
    const Point<float> waveformSwitch (1032, 524);
    const Point<float> sampleAndHoldSwitch (1182, 355); // OFF and ON stand above its two ends

    // The TRIG.IND. caption starts 32 pixels right of this corner and 12 pixels below it.
    const Point<float> triggerLamp (55, 531);

    struct Caption
    {
        float x, y;
        const char* text;
    };

    // Large knobs are 68 x 80 with the knob in their top 68 x 68.
    const Caption largeKnobs[] = {
        { 78, 604, "VELOCITY" }, { 198, 604, "NOTE VEL." }, { 318, 604, "NOTE PITCH" },
        { 498, 604, "FREQ B" },  { 618, 604, "MOD B" },     { 738, 604, "FREQ C" },
        { 858, 604, "FREQ D" },  { 978, 604, "EG D" },      { 1098, 604, "FREQ E" },
        { 1218, 604, "MOD E" },  { 1338, 604, "FB E" },
    };

    // Small knobs are 48 x 48.
    const Caption smallKnobs[] = {
        { 91, 776, "FILTER" },    { 91, 866, "DECAY" },     { 166, 866, "PITCH" },
        { 286, 776, "FILTER" },   { 286, 866, "DECAY" },    { 481, 776, "NOISE MIX" },
        { 481, 866, "PITCHBEND" }, { 661, 776, "SPEED" },   { 736, 776, "REPEAT" },
        { 811, 776, "OCT" },      { 961, 776, "FOLD" },     { 1036, 776, "DISTORT" },
        { 1111, 776, "REDUX" },   { 961, 866, "HI-PASS" },  { 1036, 866, "LOW" },
        { 1111, 866, "HIGH" },    { 1261, 776, "DELAY L" }, { 1336, 776, "DELAY R" },
        { 1411, 776, "FB" },      { 1261, 866, "HIGH" },    { 1336, 866, "MIX" },
    };

    // Vertical switches are 50 x 60 showing a 44 x 61 frame from their left edge.
    const Caption verticalSwitches[] = {
        { 365, 866, "10X" }, { 668, 866, "SYNC" }, { 743, 866, "ACTIVE" }, { 1418, 866, "SYNC" },
    };

    //==============================================================================================
    // The panel's own layout.
    const Rect topBand (0, 0, width, 140);
    const Rect upperSection (30, 185, 1470, 400);
    const Rect lowerSection (30, 730, 1470, 225);
    // Runs from y 985 to the image's bottom edge, 65 pixels high.
    const Rect bottomBand (0, 985, width, height - 985);

    // Bars sit 8 pixels below a section's top, so the upper bars span y 193 to 217.
    constexpr float titleBarInset = 8;
    constexpr float titleBarHeight = 24;

    struct TitleBar
    {
        float left, right;
        const char* title;
    };

    // Each bar is centred over the controls it names.
    const TitleBar upperTitles[] = {
        { 42, 288, "OSC.MODE" }, { 299, 411, "TUNE" },  { 419, 531, "DECAY" },
        { 539, 651, "WIDTH" },   { 659, 891, "SWEEP" }, { 899, 1131, "LFO" },
        { 1139, 1309, "S/H" },   { 1317, 1429, "OUTPUT" },
    };

    // Besides naming groups, these spans place the lower section's dividers.
    const TitleBar lowerTitles[] = {
        { 62, 243, "S/H" },      { 258, 443, "LFO" },      { 451, 559, "EXTRA" },
        { 625, 895, "ARPEGGIATOR" }, { 930, 1190, "EFFECTS" }, { 1235, 1488, "DELAY" },
    };

    // Unlike the other tables, these entries give each caption's centre directly, not a control's
    // corner.
    const Caption upperSubCaptions[] = {
        { 715, 237, "SPEED" }, { 835, 237, "RANGE" }, { 955, 237, "SPEED" }, { 1075, 237, "DEPTH" },
    };

    constexpr float largeKnobCaptionY = 694;
    // For example, a first-row knob at y 776 gets its caption centred at 776 + 48 + 14 = 838.
    constexpr float smallKnobCaptionGap = 14; // from the knob's bottom to the caption's centre
    constexpr float lowerRowCaptionY = 930;   // the second row's knobs and the vertical switches

    //==============================================================================================
    struct Painter
    {
        // These are borrowed references, so a Painter must not outlive the Graphics or Fonts it
        // was built from.
        juce::Graphics& g;
        const Fonts& fonts;

        // All captions share this font. It is set again before each caption because title bars and
        // logos change the Graphics' font in between.
        juce::Font captionFont() const { return makeFont (fonts.semiBold, 15.5f, 0.08f); }

        void caption (const juce::String& text, Point<float> centre)
        {
            g.setFont (captionFont());
            g.setColour (colours::caption);
            drawTextCentred (g, text, centre);
        }

        void captionFrom (const juce::String& text, float x, float y, bool alignLeft)
        {
            g.setFont (captionFont());
            g.setColour (colours::caption);
            drawTextFrom (g, text, x, y, alignLeft);
        }

        void surfaces()
        {
            g.fillAll (colours::panel);

            // The gradient runs vertically, from y 0 to the band's bottom at 140.
            g.setGradientFill (juce::ColourGradient (colours::topBandTop, 0, 0, colours::topBandBottom, 0,
                                                     topBand.getBottom(), false));
            g.fillRect (topBand);

            g.setColour (colours::bottomBand);
            g.fillRect (bottomBand);

            // Flat, so that the lamps' square bases (drawn in the same colour) disappear into it.
            g.setColour (colours::section);
            for (const auto& section : { upperSection, lowerSection })
                g.fillRoundedRectangle (section, 6.0f);
        }

        /** Faint horizontal streaks across the top band, like brushed metal. */
        void brushTopBand()
        {
            // A fixed seed gives the same streaks on every run, so the picture redraws
            // identically.
            juce::Random random (1402);

            for (int y = 0; y < (int) topBand.getBottom(); ++y)
            {
                // streak lies in [-1, 1): above zero it lightens the row with up to 1.6% white,
                // below zero it darkens it with up to 2.4% black.
                const auto streak = random.nextFloat() * 2.0f - 1.0f;
                g.setColour (streak > 0 ? juce::Colours::white.withAlpha (streak * 0.016f)
                                        : juce::Colours::black.withAlpha (-streak * 0.024f));
                g.fillRect (0, y, width, 1);
            }
        }

        void edges()
        {
            // The top band casts a short shadow onto the panel and catches light on its lower edge.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0, topBand.getBottom(),
                                                     juce::Colours::transparentBlack, 0, topBand.getBottom() + 12,
                                                     false));
            // The shadow fades from 45% black at y 140 to nothing at y 152. The light line then
            // sits on the band's last row, y 139.
            g.fillRect (Rect (0, topBand.getBottom(), width, 12));
            g.setColour (juce::Colour (112, 108, 102));
            g.fillRect (Rect (0, topBand.getBottom() - 1, width, 1));

            // A dark line at y 985 with a lighter one at 986 gives the bottom band an engraved top
            // edge.
            g.setColour (juce::Colour (14, 13, 13));
            g.fillRect (Rect (0, bottomBand.getY(), width, 1));
            g.setColour (juce::Colour (52, 50, 47));
            g.fillRect (Rect (0, bottomBand.getY() + 1, width, 1));

            for (const auto& section : { upperSection, lowerSection })
            {
                // A dark outline just outside each section and a lighter one just inside make its
                // frame look bevelled.
                g.setColour (juce::Colour (16, 15, 15));
                g.drawRoundedRectangle (section.expanded (1.0f), 7.0f, 1.5f);
                g.setColour (colours::sectionEdge);
                g.drawRoundedRectangle (section.reduced (0.5f), 6.0f, 1.0f);
            }
        }

        void titleBars (const Rect& section, const TitleBar* bars, size_t count)
        {
            const auto top = section.getY() + titleBarInset;

            for (size_t i = 0; i < count; ++i)
            {
                // Each bar's width comes from its two x values; TUNE, for example, spans 299 to
                // 411, which is 112 pixels.
                const Rect bar (bars[i].left, top, bars[i].right - bars[i].left, titleBarHeight);

                g.setGradientFill (juce::ColourGradient (colours::titleBar.brighter (0.08f), 0, bar.getY(),
                                                         colours::titleBar.darker (0.06f), 0, bar.getBottom(),
                                                         false));
                g.fillRoundedRectangle (bar, 3.0f);

                g.setColour (colours::titleText);
                g.setFont (makeFont (fonts.semiBold, 17.0f, 0.14f));
                drawTextCentred (g, bars[i].title, bar.getCentre().translated (0.0f, 0.5f));
            }
        }

        /** A slot behind each fader's track and a scale of lines at the cap's eleven tenths. */
        void faderScales()
        {
            // These match the formula drawFader uses: the track ends 28 pixels above the fader's
            // bottom, at 261, and the cap travels 241 pixels.
            const auto bottom = faderHeight - 28.0f;
            const auto travel = bottom - 20.0f;

            for (const auto x : faderXs)
            {
                const auto centreX = x + faderTrackOffset;

                for (int tenth = 0; tenth <= 10; ++tenth)
                {
                    // The cap's position for this value, as the fader computes it.
                    const auto split = (float) (20.0 + (1.0 - tenth / 10.0) * travel);
                    // Worked through for tenth 10: split is 20 and capY = int(241 * 20 / 257 - 6)
                    // = 12, so the line is at 242 + 12 + 22.5 = 276.5. For tenth 0: split is 261,
                    // capY is 238 and the line is at 502.5. The int cast keeps the cap on whole
                    // pixels, as the fader does.
                    const auto capY = (int) (travel * split / (travel + 16.0f) + 10.0f - 16.0f);
                    const auto y = faderY + (float) capY + faderCapLine;
                    // Tenths 0, 5 and 10 get longer, brighter and thicker lines.
                    const auto major = tenth % 5 == 0;
                    const auto halfLength = major ? 27.0f : 21.0f;

                    g.setColour (major ? colours::scale.brighter (0.35f) : colours::scale);
                    g.fillRect (Rect (centreX - halfLength, y - 0.5f, 2.0f * halfLength, major ? 1.5f : 1.0f));
                }

                // The slot runs from y 256 to 509. It is drawn after the lines, so it covers their
                // middles and leaves the scale visible only on either side of the track.
                const Rect slot (centreX - 5.0f, faderY + 14.0f, 10.0f, bottom - 8.0f);
                g.setColour (colours::groove);
                g.fillRoundedRectangle (slot, 4.0f);
                g.setColour (juce::Colour (66, 63, 59));
                g.drawRoundedRectangle (slot.expanded (0.5f), 4.5f, 1.0f);
            }
        }

        /** A to F stacked at the dial's left, each tied by a thin line to its position on the rim. */
        void modeLetters()
        {
            const char* letters[] = { "A", "B", "C", "D", "E", "F" };

            for (int step = 0; step < 6; ++step)
            {
                // The letters stand 25 pixels apart at x 104, from y 318 down to 443.
                const auto letterCentre = Point<float> (104.0f, 318.0f + 25.0f * (float) step);
                // Each step moves the rim point back by 0.6 radians from the first letter's
                // direction, which is 2.5 radians past the dial's pointer direction.
                const auto direction = dialPointerDirection + 2.5 - 0.6 * step;
                const auto rim = dialCentre.getPointOnCircumference (64.0f, (float) direction);
                // A thin line runs from just right of the letter to radius 64, and a thicker tick
                // from radius 64 to 69 marks the rim.
                const auto tick = dialCentre.getPointOnCircumference (69.0f, (float) direction);
                const auto start = letterCentre.translated (11.0f, 0.0f);

                g.setColour (colours::scale.brighter (0.2f));
                g.drawLine ({ start, rim }, 1.0f);
                g.setColour (colours::caption);
                g.drawLine ({ rim, tick }, 2.0f);

                g.setFont (makeFont (fonts.semiBold, 18.0f));
                g.setColour (colours::caption);
                drawTextCentred (g, letters[step], letterCentre);
            }
        }

        void switchCaptions()
        {
            for (const auto& s : horizontalSwitches)
            {
                // The waveform switch has no words; its symbols are drawn below.
                if (s.off == nullptr)
                    continue;

                // The off word ends at x + 7, seven pixels left of the track's start at x + 14.
                // The on word starts at x + 77, seven pixels right of the track's end at x + 70.
                captionFrom (s.off, s.x + 7.0f, s.y + 25.0f, false);
                captionFrom (s.on, s.x + 77.0f, s.y + 25.0f, true);
            }

            // Square wave at the off end, triangle wave at the on end.
            const auto y = waveformSwitch.y + 25.0f;
            const auto amplitude = 6.0f;
            juce::Path square;
            // The square wave is 24 pixels wide and ends at x + 7, where the off words end on the
            // other switches. The triangle starts at x + 77, like the on words.
            auto x = waveformSwitch.x + 7.0f - 24.0f;
            square.startNewSubPath (x, y + amplitude);
            square.lineTo (x, y - amplitude);
            square.lineTo (x + 8.0f, y - amplitude);
            square.lineTo (x + 8.0f, y + amplitude);
            square.lineTo (x + 16.0f, y + amplitude);
            square.lineTo (x + 16.0f, y - amplitude);
            square.lineTo (x + 24.0f, y - amplitude);

            juce::Path triangle;
            x = waveformSwitch.x + 77.0f;
            triangle.startNewSubPath (x, y + amplitude);
            triangle.lineTo (x + 6.0f, y - amplitude);
            triangle.lineTo (x + 12.0f, y + amplitude);
            triangle.lineTo (x + 18.0f, y - amplitude);
            triangle.lineTo (x + 24.0f, y + amplitude);

            g.setColour (colours::caption);
            // Square caps and mitred joins keep the waves' corners sharp.
            const juce::PathStrokeType stroke (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
            g.strokePath (square, stroke);
            g.strokePath (triangle, stroke);

            // OFF and ON are centred 17 and 67 pixels right of the switch's corner and 2 pixels
            // above it.
            caption ("OFF", sampleAndHoldSwitch.translated (17.0f, -2.0f));
            caption ("ON", sampleAndHoldSwitch.translated (67.0f, -2.0f));

            captionFrom ("TRIG.IND.", triggerLamp.x + 32.0f, triggerLamp.y + 12.0f, true);
        }

        void knobCaptions()
        {
            // x + 34 centres each caption under a 68-pixel-wide knob, and all large captions share
            // y 694.
            for (const auto& k : largeKnobs)
                caption (k.text, { k.x + 34.0f, largeKnobCaptionY });

            for (const auto& k : smallKnobs)
            {
                // The first row is at y 776 and the second at 866, so 800 separates them.
                const auto firstRow = k.y < 800.0f;
                caption (k.text, { k.x + 24.0f, firstRow ? k.y + 48.0f + smallKnobCaptionGap : lowerRowCaptionY });
            }

            // x + 22 centres the caption on the 44-pixel-wide frame the switch shows.
            for (const auto& s : verticalSwitches)
                caption (s.text, { s.x + 22.0f, lowerRowCaptionY });

            for (const auto& c : upperSubCaptions)
                caption (c.text, { c.x, c.y });
        }

        /** Engraved lines between the lower section's groups, half-way between their title bars. */
        void lowerDividers()
        {
            // There is one divider between each pair of neighbouring bars, so six bars give five
            // dividers.
            for (size_t i = 1; i < std::size (lowerTitles); ++i)
            {
                // For example, S/H ends at 243 and LFO begins at 258: (243 + 258) / 2 = 250.5,
                // which rounds to 251, so the one-pixel lines fall on whole pixels.
                const auto x = std::round ((lowerTitles[i - 1].right + lowerTitles[i].left) * 0.5f);
                // The line stops 12 pixels short of the section's top and bottom, spanning y 742
                // to 943.
                const Rect line (x, lowerSection.getY() + 12.0f, 1.0f, lowerSection.getHeight() - 24.0f);
                // A dark line with a lighter one to its right reads as a groove cut into the
                // surface.
                g.setColour (juce::Colour (22, 21, 20));
                g.fillRect (line);
                g.setColour (juce::Colour (64, 61, 57));
                g.fillRect (line.translated (1.0f, 0.0f));
            }
        }

        /** The maker's logo: a fox's head of flat shapes beside the name. */
        void makerLogo()
        {
            const Point<float> origin (44.0f, 38.0f);
            // Every shape point is given relative to origin, so the whole logo moves with it.
            const auto at = [origin] (float x, float y) { return origin.translated (x, y); };

            juce::Path head;
            head.startNewSubPath (at (0, 0));
            head.lineTo (at (30, 17));
            head.lineTo (at (60, 0));
            head.lineTo (at (50, 34));
            head.lineTo (at (30, 60));
            head.lineTo (at (10, 34));
            head.closeSubPath();
            g.setColour (colours::accent);
            g.fillPath (head);

            // The muzzle uses the head's lower corners (10, 34), (50, 34) and (30, 60), with a
            // notch at (30, 43), so it covers the lower part of the head.
            juce::Path muzzle;
            muzzle.startNewSubPath (at (10, 34));
            muzzle.lineTo (at (30, 43));
            muzzle.lineTo (at (50, 34));
            muzzle.lineTo (at (30, 60));
            muzzle.closeSubPath();
            g.setColour (juce::Colour (244, 238, 228));
            g.fillPath (muzzle);

            // These shapes are filled last, so they sit on top of the head and muzzle.
            juce::Path details; // inner ears, eyes and nose
            details.addTriangle (at (6, 6), at (20, 14), at (10, 20));
            details.addTriangle (at (54, 6), at (40, 14), at (50, 20));
            details.addTriangle (at (17, 24), at (26, 28), at (19, 29));
            details.addTriangle (at (43, 24), at (34, 28), at (41, 29));
            details.addTriangle (at (27, 56), at (33, 56), at (30, 60));
            g.setColour (juce::Colour (34, 30, 28));
            g.fillPath (details);

            const auto name = makeFont (fonts.semiBold, 36.0f, 0.08f);
            g.setColour (colours::nearWhite);
            g.setFont (name);
            drawTextFrom (g, "BRINDLE FOX", 122.0f, 68.0f, true);

            g.setColour (colours::accent);
            g.setFont (makeFont (fonts.light, 36.0f, 0.08f));
            // The second word starts where the first word plus a space ends, measured in the first
            // word's font, so the two weights read as one line.
            drawTextFrom (g, "LABS", 122.0f + name.getStringWidthFloat ("BRINDLE FOX "), 68.0f, true);
        }

        /** The product's name as a logo, right-aligned in the top band. */
        void productLogo()
        {
            g.setColour (colours::nearWhite);
            g.setFont (makeFont (fonts.light, 84.0f, 0.02f));
            // Both lines end at x 1482, so they stay flush with each other.
            drawTextFrom (g, "Quorvelle", 1482.0f, 50.0f, false);

            g.setColour (colours::accent);
            g.setFont (makeFont (fonts.semiBold, 15.0f, 0.32f));
            drawTextFrom (g, "DRUM SYNTHESIZER", 1482.0f, 98.0f, false);
        }
    };
}

juce::Image drawPanel (const Fonts& fonts)
{
    // The image starts transparent. The fillAll in surfaces makes every pixel opaque, and addGrain
    // needs that because it skips any pixel that is not fully opaque.
    juce::Image image (juce::Image::ARGB, width, height, true);

    {
        // This Graphics is closed before addGrain writes pixels directly, and a second one is
        // opened afterwards, so grain lands only on the surfaces and streaks.
        juce::Graphics g (image);
        Painter painter { g, fonts };
        painter.surfaces();
        painter.brushTopBand();
    }

    // Each channel shifts by at most 3, and seed 1530 fixes the pattern.
    addGrain (image, image.getBounds(), 3, 1530);

    {
        juce::Graphics g (image);
        Painter painter { g, fonts };
        painter.edges();
        painter.titleBars (upperSection, upperTitles, std::size (upperTitles));
        painter.titleBars (lowerSection, lowerTitles, std::size (lowerTitles));
        painter.faderScales();
        painter.modeLetters();
        painter.switchCaptions();
        painter.knobCaptions();
        painter.lowerDividers();
        painter.makerLogo();
        painter.productLogo();
    }

    // The RGB copy drops the alpha channel, which is fully opaque at this point anyway.
    return image.convertedToFormat (juce::Image::RGB);
}
}
