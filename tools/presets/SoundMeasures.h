#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** What the library's sound design is judged by: measurements of one rendered note.

    Levels are of the louder channel's samples (peak) or of both channels' mean power
    (loudness). The spectrum is the average of Hann-windowed frames of 2048 samples, hop 1024,
    over the note's audible part (from its onset until it has fallen 30 dB below its loudest).
*/
struct SoundMeasures
{
    bool finite = true;             ///< every sample is a finite number
    double peakDb = -200.0;         ///< largest absolute sample, dBFS
    double loudnessDb = -200.0;     ///< loudest 50 ms stretch (mean power of both channels), dBFS
    double decayMs = 0.0;           ///< from the loudest 5 ms stretch until it stays 30 dB below that
    double lowShare = 0.0;          ///< share of the power below 150 Hz
    double centroidHz = 0.0;        ///< spectral centroid
    double noiseShare = 0.0;        ///< share of the power in the spectrum's smooth floor, not its peaks
    double bodyHz = 0.0;            ///< centre of the densest third-octave band from 63 Hz to 1 kHz
    double peakHz = 0.0;            ///< the strongest frequency between 60 Hz and 1 kHz
    double peakProminenceDb = 0.0;  ///< how far that frequency stands above the median of 60 Hz to 1 kHz
    double startPitchHz = 0.0;      ///< fundamental 10 to 40 ms after the onset (0 when none is found)
    double endPitchHz = 0.0;        ///< fundamental 60 to 250 ms after the onset (0 when none is found)
    double centroidMovement = 0.0;  ///< octaves between the lowest and highest centroid of 20 ms frames
    double crackDb = -200.0;        ///< the power above 2 kHz against the whole power, dB
    double transientDb = -200.0;    ///< the energy above 1 kHz in the first 5 ms against all of the first 100 ms, dB
    int burstCount = 0;             ///< onsets above 1 kHz in the first 40 ms, each after a dip of 10 dB or more (of noises)

    /** Third-octave bands from 31.5 Hz to 16 kHz: each band's power against the whole power, dB
        (at least -200); empty for silence. */
    std::vector<double> bandDb;

    /** The level of 5 ms frames from the onset to the render's end against the loudest frame,
        dB (at least -200); empty for silence. */
    std::vector<double> envelopeDb;

    /** Semitones the fundamental falls from the start to the end (0 when either is unknown). */
    double pitchDropSemitones() const;
};

/** Measures one note rendered at sampleRate (the note starting near the buffer's start). */
SoundMeasures measureSound (const juce::AudioBuffer<float>& audio, double sampleRate);

/** How far apart two notes' tone colours lie: the root mean square of the difference of their
    band levels, dB, over the bands where either note comes within 40 dB of its loudest band
    (each note's bands held at no less than 40 dB under its loudest, so that a band one note
    lacks counts as 40 dB, not as the depth of the other's silence). Levels are against each
    note's own power: loudness alone makes no distance. */
double spectrumDistanceDb (const SoundMeasures& a, const SoundMeasures& b);

/** How far apart two notes' shapes in time lie: the mean difference of their envelopes, dB, over
    the frames where either lies within 40 dB of its loudest (each held at no less than -40 dB). */
double envelopeDistanceDb (const SoundMeasures& a, const SoundMeasures& b);

/** The mean of the first two channels, sample by sample. */
std::vector<float> monoOf (const juce::AudioBuffer<float>& audio);
