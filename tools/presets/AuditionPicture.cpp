#include "AuditionPicture.h"

#include "FftPower.h"
#include "SoundMeasures.h"

#include "editor/EmbeddedFonts.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int margin = 16;
    constexpr int titleHeight = 64;
    constexpr int categoryWidth = 150;
    constexpr int cellWidth = 214;
    constexpr int cellHeight = 150;
    constexpr int plotWidth = 200;
    constexpr int nameHeight = 20;
    constexpr int waveHeight = 34;
    constexpr int spectrogramHeight = 84;
    constexpr double shownSeconds = 0.8;
    constexpr double lowestHz = 30.0, highestHz = 20000.0;
    constexpr double floorDb = -90.0;

    const juce::Colour background { 32, 33, 38 };
    const juce::Colour panel { 44, 46, 53 };
    const juce::Colour text { 235, 235, 235 };
    const juce::Colour dimText { 150, 152, 160 };
    const juce::Colour accent { 208, 90, 39 };

    /** The colour of a level between floorDb (dark) and 0 dB (bright). */
    juce::Colour heat (double db)
    {
        const auto x = (float) juce::jlimit (0.0, 1.0, 1.0 - db / floorDb);
        const juce::Colour stops[] = { { 18, 18, 30 }, { 70, 30, 110 }, accent, { 250, 210, 90 }, { 255, 255, 230 } };
        const auto position = x * 4.0f;
        const auto index = std::min (3, (int) position);
        return stops[index].interpolatedWith (stops[index + 1], position - (float) index);
    }

    void drawWaveform (juce::Graphics& g, const juce::AudioBuffer<float>& audio, juce::Rectangle<int> area, double sampleRate)
    {
        const auto samplesPerColumn = std::max (1, (int) (shownSeconds * sampleRate / area.getWidth()));
        const auto centre = (float) area.getCentreY();
        const auto peak = std::max ({ 1.0e-6f, audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()) });
        g.setColour (accent.brighter (0.3f));

        for (int x = 0; x < area.getWidth(); ++x)
        {
            float top = 0.0f, bottom = 0.0f;

            for (int i = x * samplesPerColumn; i < (x + 1) * samplesPerColumn && i < audio.getNumSamples(); ++i)
            {
                const auto sample = 0.5f * (audio.getSample (0, i) + audio.getSample (1, i)) / peak;
                top = std::max (top, sample);
                bottom = std::min (bottom, sample);
            }

            const auto half = (float) area.getHeight() * 0.5f;
            g.drawVerticalLine (area.getX() + x, centre - std::min (1.0f, top) * half, centre - std::max (-1.0f, bottom) * half + 1.0f);
        }
    }

    void drawSpectrogram (juce::Graphics& g, const juce::AudioBuffer<float>& audio, juce::Rectangle<int> area, double sampleRate)
    {
        const FftPower spectrum (2048);
        const auto hop = shownSeconds * sampleRate / area.getWidth();
        const auto mono = monoOf (audio);

        std::vector<std::vector<double>> columns;
        double loudest = 1.0e-20;

        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto start = (int) (x * hop);
            columns.push_back (spectrum.of (mono.data() + start, std::max (0, (int) mono.size() - start)));

            for (const auto power : columns.back())
                loudest = std::max (loudest, power);
        }

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            // Row y covers the frequencies between its lower and upper edge on a log scale.
            const auto edge = [&] (double row) { return lowestHz * std::pow (highestHz / lowestHz, 1.0 - row / area.getHeight()); };
            const auto lowBin = std::max (1, (int) std::floor (edge (y + 1) * spectrum.getSize() / sampleRate));
            const auto highBin = std::max (lowBin, (int) std::floor (edge (y) * spectrum.getSize() / sampleRate));

            for (int x = 0; x < area.getWidth(); ++x)
            {
                double power = 0.0;

                for (int bin = lowBin; bin <= highBin; ++bin)
                    power = std::max (power, columns[(size_t) x][(size_t) bin]);

                picture.setPixelAt (x, y, heat (10.0 * std::log10 (std::max (power, 1.0e-30) / loudest)));
            }
        }

        g.drawImageAt (picture, area.getX(), area.getY());
    }
}

juce::Image drawAuditionPicture (const std::vector<AuditionSound>& sounds, double sampleRate)
{
    juce::StringArray categories;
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
    const auto height = margin * 2 + titleHeight + categories.size() * cellHeight;
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    g.setColour (text);
    g.setFont (EmbeddedFonts::regular (24.0f));
    g.drawText ("Quorvelle factory presets", margin, margin, width - 2 * margin, 30, juce::Justification::centredLeft);
    g.setColour (dimText);
    g.setFont (EmbeddedFonts::regular (14.0f));
    g.drawText ("Each preset: one note at velocity 100, the first 0.8 s. Above, the waveform scaled to its own peak; below, "
                "the spectrogram from 30 Hz (bottom) to 20 kHz (top) on a logarithmic scale, brighter for louder.",
                margin, margin + 32, width - 2 * margin, 20, juce::Justification::centredLeft);

    for (int row = 0; row < categories.size(); ++row)
    {
        const auto top = margin + titleHeight + row * cellHeight;
        g.setColour (text);
        g.setFont (EmbeddedFonts::regular (17.0f));
        g.drawFittedText (categories[row], margin, top, categoryWidth - 10, cellHeight - 10, juce::Justification::centredLeft, 2);

        int column = 0;

        for (const auto& sound : sounds)
        {
            if (sound.category != categories[row])
                continue;

            const juce::Rectangle<int> cell (margin + categoryWidth + column * cellWidth, top, cellWidth - 8, cellHeight - 8);
            g.setColour (panel);
            g.fillRoundedRectangle (cell.toFloat(), 4.0f);

            auto inner = cell.reduced ((cell.getWidth() - plotWidth) / 2, 3);
            g.setColour (text);
            g.setFont (EmbeddedFonts::regular (14.0f));
            g.drawText (sound.name, inner.removeFromTop (nameHeight), juce::Justification::centredLeft, true);

            drawWaveform (g, sound.audio, inner.removeFromTop (waveHeight), sampleRate);
            inner.removeFromTop (2);
            drawSpectrogram (g, sound.audio, inner.removeFromTop (spectrogramHeight), sampleRate);
            ++column;
        }
    }

    return image;
}
