/*
 * Draws one image that compares factory presets: a title, a legend for both scales, then one row
 * per category with a cell per preset. Categories appear in the order they first occur in sounds,
 * and presets keep their order within a row. The width comes from the most crowded category. Each
 * cell holds the preset's name, a strip of its peak level over time on a fixed dBFS scale, and a
 * log-frequency spectrogram. The spectrogram's colours are measured against that preset's own
 * loudest bin. drawLevel and levelY also draw the legend's level key, so key and strips share one
 * scale.
 */
#include "AuditionPicture.h"

#include "FftPower.h"
#include "SoundMeasures.h"

#include "editor/EmbeddedFonts.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Drawn at twice the size the README shows it, so that its text stays readable there.
    constexpr int margin = 24;
    constexpr int headerHeight = 236;
    constexpr int categoryWidth = 210;
    constexpr int cellWidth = 262;
    constexpr int cellHeight = 236;
    constexpr int plotWidth = 240;
    constexpr int nameHeight = 34;
    constexpr int levelHeight = 64;
    constexpr int spectrogramHeight = 120;
    constexpr double shownSeconds = 0.8;
    constexpr double lowestHz = 30.0, highestHz = 20000.0;
    constexpr double floorDb = -90.0;
    constexpr double levelFloorDb = -60.0;

    const juce::Colour background { 32, 33, 38 };
    const juce::Colour panel { 44, 46, 53 };
    const juce::Colour grid { 78, 81, 92 };
    const juce::Colour text { 235, 235, 235 };
    const juce::Colour dimText { 165, 167, 175 };
    const juce::Colour accent { 208, 90, 39 };

    /** The colour of a level between floorDb (dark) and 0 dB (bright). */
    juce::Colour heat (double db)
    {
        // Maps floorDb to 0 and 0 dB to 1, clamping values outside. For example, -45 dB gives 0.5,
        // which lands exactly on the accent stop.
        const auto x = (float) juce::jlimit (0.0, 1.0, 1.0 - db / floorDb);
        const juce::Colour stops[] = { { 18, 18, 30 }, { 70, 30, 110 }, accent, { 250, 210, 90 }, { 255, 255, 230 } };
        const auto position = x * 4.0f;
        // Capped at 3 so that 0 dB (position 4) blends stops[3] into stops[4] fully instead of
        // reading past the end.
        const auto index = std::min (3, (int) position);
        return stops[index].interpolatedWith (stops[index + 1], position - (float) index);
    }

    /** The height of a level (dBFS) in area: 0 dBFS at the top, levelFloorDb at the bottom. */
    float levelY (juce::Rectangle<int> area, double db)
    {
        // For example, -30 dB sits halfway down the area. Anything above 0 dBFS clamps to the top,
        // and anything below -60 dB to the bottom.
        const auto x = juce::jlimit (0.0, 1.0, db / levelFloorDb);
        return (float) area.getY() + (float) (x * area.getHeight());
    }

    /** The note's peak level over time on the picture's common scale, so that presets compare. */
    void drawLevel (juce::Graphics& g, const juce::AudioBuffer<float>& audio, juce::Rectangle<int> area, double sampleRate)
    {
        g.setColour (background);
        g.fillRect (area);
        g.setColour (grid);

        for (const auto db : { -20.0, -40.0 })
            g.drawHorizontalLine ((int) levelY (area, db), (float) area.getX(), (float) area.getRight());

        // Each column takes the peak over its own slice of the shown 0.8 s. At 44.1 kHz and 240
        // columns, that is 147 samples per column.
        const auto samplesPerColumn = std::max (1, (int) (shownSeconds * sampleRate / area.getWidth()));
        g.setColour (accent.brighter (0.3f));

        for (int x = 0; x < area.getWidth(); ++x)
        {
            float peak = 0.0f;

            for (int i = x * samplesPerColumn; i < (x + 1) * samplesPerColumn && i < audio.getNumSamples(); ++i)
                peak = std::max ({ peak, std::abs (audio.getSample (0, i)), std::abs (audio.getSample (1, i)) });

            // A silent column draws nothing, which also keeps log10 away from zero.
            if (peak > 0.0f)
                g.drawVerticalLine (area.getX() + x, levelY (area, 20.0 * std::log10 (peak)), (float) area.getBottom());
        }
    }

    void drawSpectrogram (juce::Graphics& g, const juce::AudioBuffer<float>& audio, juce::Rectangle<int> area, double sampleRate)
    {
        const FftPower spectrum (2048);
        // The hop stays fractional, so the start offsets spread evenly over the shown time even
        // when it does not divide exactly.
        const auto hop = shownSeconds * sampleRate / area.getWidth();
        const auto mono = monoOf (audio);

        std::vector<std::vector<double>> columns;
        // Starts at a tiny positive value, so the division by loudest below never divides by zero,
        // even for silence.
        double loudest = 1.0e-20;

        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto start = (int) (x * hop);
            // The count passed is what remains after start, never negative, even when start lies
            // past the end.
            columns.push_back (spectrum.of (mono.data() + start, std::max (0, (int) mono.size() - start)));

            for (const auto power : columns.back())
                loudest = std::max (loudest, power);
        }

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            // Row y covers the frequencies between its lower and upper edge on a log scale.
            const auto edge = [&] (double row) { return lowestHz * std::pow (highestHz / lowestHz, 1.0 - row / area.getHeight()); };
            // A bin index is frequency times FFT size over sample rate. For example, 1 kHz at 44.1
            // kHz is bin 46. At least bin 1, so the DC bin is never shown.
            const auto lowBin = std::max (1, (int) std::floor (edge (y + 1) * spectrum.getSize() / sampleRate));
            // Raised to lowBin so that low rows narrower than one bin still show one bin.
            const auto highBin = std::max (lowBin, (int) std::floor (edge (y) * spectrum.getSize() / sampleRate));

            for (int x = 0; x < area.getWidth(); ++x)
            {
                double power = 0.0;

                for (int bin = lowBin; bin <= highBin; ++bin)
                    power = std::max (power, columns[(size_t) x][(size_t) bin]);

                // Levels are relative to the loudest bin of the whole spectrogram, so the
                // brightest cell is that preset's peak. The 1e-30 floor keeps log10 finite.
                picture.setPixelAt (x, y, heat (10.0 * std::log10 (std::max (power, 1.0e-30) / loudest)));
            }
        }

        g.drawImageAt (picture, area.getX(), area.getY());
    }
}

juce::Image drawAuditionPicture (const std::vector<AuditionSound>& sounds, double sampleRate)
{
    juce::StringArray categories;
    // Starts at 1, so an empty list still gives an image one column wide.
    int columns = 1;

    for (const auto& sound : sounds)
        categories.addIfNotAlreadyThere (sound.category);

    for (const auto& category : categories)
    {
        int count = 0;

        for (const auto& sound : sounds)
            count += sound.category == category ? 1 : 0;

        columns = std::max (columns, count);
    }

    const auto width = margin * 2 + categoryWidth + columns * cellWidth;
    const auto height = margin * 2 + headerHeight + categories.size() * cellHeight;
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    g.setColour (text);
    g.setFont (EmbeddedFonts::regular (46.0f));
    g.drawText ("Quorvelle factory presets", margin, margin, width - 2 * margin, 56, juce::Justification::centredLeft);
    g.setColour (dimText);
    g.setFont (EmbeddedFonts::regular (26.0f));
    g.drawText ("Each preset: one note at velocity 100, the first 0.8 s.", margin, margin + 60, width - 2 * margin, 34,
                juce::Justification::centredLeft);

    // The two scales: the level strip's and the spectrogram's.
    const auto legendTop = margin + 112;
    const juce::Rectangle<int> levelKey (margin + categoryWidth, legendTop, 60, levelHeight);
    g.setColour (panel);
    g.fillRect (levelKey.expanded (4));
    // An empty buffer draws only the background and the grid lines, which turns the strip into a
    // key on the same scale as every preset.
    drawLevel (g, juce::AudioBuffer<float> (2, 0), levelKey, sampleRate);
    g.setColour (dimText);
    g.setFont (EmbeddedFonts::regular (22.0f));

    for (const auto db : { 0.0, -20.0, -40.0, -60.0 })
        g.drawText (juce::String ((int) db) + " dBFS", levelKey.getRight() + 10, (int) levelY (levelKey, db) - 12, 120, 24,
                    juce::Justification::centredLeft);

    g.drawFittedText ("Upper strip: the note's peak level over time,\non one scale for every preset", levelKey.getRight() + 130,
                      legendTop, 470, levelHeight, juce::Justification::centredLeft, 2);

    const juce::Rectangle<int> colourKey (margin + categoryWidth + 700, legendTop + 6, 360, 26);

    for (int x = 0; x < colourKey.getWidth(); ++x)
    {
        g.setColour (heat (floorDb * (1.0 - (double) x / colourKey.getWidth())));
        g.drawVerticalLine (colourKey.getX() + x, (float) colourKey.getY(), (float) colourKey.getBottom());
    }

    g.setColour (dimText);

    for (const auto db : { -90, -60, -30, 0 })
    {
        // Where the key's colour equals that level. For example, -90 dB sits at the left edge and
        // 0 dB at the right.
        const auto x = colourKey.getX() + (int) ((1.0 - db / floorDb) * colourKey.getWidth());
        g.drawText (juce::String (db) + " dB", x - 50, colourKey.getBottom() + 2, 100, 24, juce::Justification::centred);
    }

    g.drawFittedText ("Lower panel: spectrogram, 30 Hz to 20 kHz (log);\ncolour: level under the note's loudest",
                      colourKey.getRight() + 24, legendTop, width - colourKey.getRight() - 24 - margin, levelHeight,
                      juce::Justification::centredLeft, 2);

    for (int row = 0; row < categories.size(); ++row)
    {
        const auto top = margin + headerHeight + row * cellHeight;
        g.setColour (text);
        g.setFont (EmbeddedFonts::regular (30.0f));
        g.drawFittedText (categories[row], margin, top, categoryWidth - 12, cellHeight - 12, juce::Justification::centredLeft, 2);

        int column = 0;

        for (const auto& sound : sounds)
        {
            if (sound.category != categories[row])
                continue;

            // Cells are 10 pixels narrower than their column pitch, leaving a gap between
            // neighbours.
            const juce::Rectangle<int> cell (margin + categoryWidth + column * cellWidth, top, cellWidth - 10, cellHeight - 12);
            g.setColour (panel);
            g.fillRoundedRectangle (cell.toFloat(), 6.0f);

            // Centres the 240-pixel plots in the 252-pixel cell, a 6-pixel side margin each.
            auto inner = cell.reduced ((cell.getWidth() - plotWidth) / 2, 4);
            g.setColour (text);
            g.setFont (EmbeddedFonts::regular (25.0f));
            g.drawFittedText (sound.name, inner.removeFromTop (nameHeight), juce::Justification::centredLeft, 1, 0.8f);

            drawLevel (g, sound.audio, inner.removeFromTop (levelHeight), sampleRate);
            inner.removeFromTop (4);
            drawSpectrogram (g, sound.audio, inner.removeFromTop (spectrogramHeight), sampleRate);
            // Counts only this row's presets, so each row fills from the left.
            ++column;
        }
    }

    return image;
}
