/*
 * Records each fill, image and glyph sent to a juce::Graphics, with its final colour and
 * transform, in place of drawing it. Each draw call combines its own transform with the current
 * state's transform, so what is recorded is in the painted component's coordinates. saveState and
 * restoreState keep a stack of transform, fill, opacity and font. Clipping is accepted and
 * ignored, so nothing painted is dropped. record and recordOwnPaint paint a component into a fresh
 * context and return it for inspection.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A graphics context that draws nothing and records what is drawn, in the coordinates of the
    component being painted, so that tests can check shapes, colours and image placements
    exactly. */
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    /* One filled shape, with its path already in the painted component's coordinates. */
    struct Fill
    {
        juce::Colour colour;
        juce::Path path;

        /* Bounds of the transformed path, handy for checking position and size. */
        juce::Rectangle<float> bounds() const { return path.getBounds(); }
    };

    /* One image draw and the full transform it was placed with. */
    struct DrawnImage
    {
        juce::Image image;
        juce::AffineTransform transform;
    };

    /* Where a glyph's origin landed, with the colour and font height it was drawn in. Which glyph
       was drawn is not recorded. */
    struct Glyph
    {
        juce::Colour colour;
        juce::Point<float> origin;
        float fontHeight;
    };

    std::vector<Fill> fills;
    std::vector<DrawnImage> images;
    std::vector<Glyph> glyphs;

    /** What fillAll covers. */
    juce::Rectangle<int> clip { -100000, -100000, 200000, 200000 };

    bool isVectorDevice() const override { return false; }

    /* The translation goes in front of the current transform, so it applies in the current local
       space. */
    void setOrigin (juce::Point<int> o) override
    {
        state().transform = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (state().transform);
    }

    void addTransform (const juce::AffineTransform& t) override
    {
        /* The new transform applies first and the existing state transform after it, as nested
           component offsets do. */
        state().transform = t.followedBy (state().transform);
    }

    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return clip; }
    bool isClipEmpty() const override { return false; }

    /* Pushes a copy of the current state, so later changes undo cleanly on restore. */
    void saveState() override { states.push_back (states.back()); }
    void restoreState() override
    {
        /* The bottom state is never removed, so state() always has a state to return, even after
           an unmatched restore. */
        if (states.size() > 1)
            states.pop_back();
    }

    /* The layer's opacity argument is ignored. Only the state is saved and later restored. */
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }

    void setFill (const juce::FillType& f) override { state().fill = f; }
    void setOpacity (float o) override { state().opacity = o; }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>& r, bool) override { fillRect (r.toFloat()); }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        juce::Path p;
        p.addRectangle (r);
        /* Rectangles are stored as paths, so every filled shape is checked through fills the same
           way. */
        fillPath (p, {});
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (auto& r : list)
            fillRect (r);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        juce::Path p (path);
        p.applyTransform (t.followedBy (state().transform));
        /* Only the fill's colour, multiplied by the current opacity, is kept. */
        fills.push_back ({ currentColour(), p });
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        images.push_back ({ image, t.followedBy (state().transform) });
    }

    void drawLine (const juce::Line<float>& line) override
    {
        juce::Path p;
        /* Lines are recorded as filled segments one pixel thick. */
        p.addLineSegment (line, 1.0f);
        fillPath (p, {});
    }

    void setFont (const juce::Font& f) override { state().font = f; }
    const juce::Font& getFont() override { return state().font; }

    void drawGlyph (int, const juce::AffineTransform& t) override
    {
        float x = 0.0f, y = 0.0f;
        /* Maps the glyph's local origin (0, 0) through its transform and the state transform. */
        t.followedBy (state().transform).transformPoint (x, y);
        glyphs.push_back ({ currentColour(), { x, y }, state().font.getHeight() });
    }

    /** The fills drawn in one colour, in drawing order. */
    std::vector<Fill> fillsIn (juce::Colour colour) const
    {
        std::vector<Fill> result;

        for (auto& f : fills)
            if (f.colour == colour)
                result.push_back (f);

        return result;
    }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::FillType fill;
        float opacity = 1.0f;
        juce::Font font;
    };

    /* The top of the state stack. */
    State& state() { return states.back(); }
    /* For example, a fill with alpha 1.0 under opacity 0.5 is recorded at alpha 0.5. */
    juce::Colour currentColour() { return state().fill.colour.withMultipliedAlpha (state().opacity); }

    /* Starts with one default state: the identity transform and opacity 1. */
    std::vector<State> states { State {} };
};

/** Paints a component and its children into a recording context. */
inline RecordingContext record (juce::Component& component)
{
    RecordingContext context;
    /* Makes fillAll cover just the component rather than the default huge area. */
    context.clip = component.getLocalBounds();
    juce::Graphics g (context);
    /* Passing false means the component's alpha is applied during painting, as on screen. */
    component.paintEntireComponent (g, false);
    return context;
}

/** Records the component's own paint, without its children. */
inline RecordingContext recordOwnPaint (juce::Component& component)
{
    RecordingContext context;
    context.clip = component.getLocalBounds();
    juce::Graphics g (context);
    /* Calls paint directly, so neither children nor JUCE's own paint wrapping take part. */
    component.paint (g);
    return context;
}
