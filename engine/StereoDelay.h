#pragma once

#include "engine/BiquadFilter.h"

#include <juce_core/juce_core.h>

#include <memory>

/**
    The last stage of a voice: its mono signal in, a stereo pair out, the dry signal at full
    level plus two independent echo lines, each with its own time, a shared feedback level and
    a low-pass in each feedback path (so even the first echo is low-passed).

    Times are stored as time values 0 to 0.8 and turned into samples either freely (30 ms to
    about 410 ms) or, when sync is on, as note values at the tempo in bpm. Right-side losses are
    scaled by the ratio of the two delays, so both lines fade by the same dB per second.

    The two lines of ten seconds each are allocated only by prepare(); process() allocates
    nothing. After prepare() the write positions stay inside the lines and both delays lie
    between 1 and ten seconds of samples, so every read is inside a line too.
*/
class StereoDelay
{
public:
    /** Prepares the delay for 48000 Hz with its defaults: 1000-sample delays, -6 dB feedback,
        mix 0.5, no sync at 130 BPM, both low-passes at 10 kHz with Q 0.6.
    */
    StereoDelay();

    /**
        Frees the lines and allocates new ones of (rate + 1) * 10 floats each, cleared, and
        clears the write positions and the low-passes' state.

        The delays in samples are not recomputed: call setTimes (timeL, timeR) afterwards. They
        are only cut to ten seconds at the new rate. rate must be above 0. Allocates, so never
        call it on the audio thread; a failed allocation throws std::bad_alloc.
    */
    void prepare (int rate);

    /** Silences the echoes: clears both lines and the low-passes' memories. Allocates nothing,
        but touches all of both lines (about 15 MB at 192000 Hz). */
    void clear() noexcept;

    /**
        Renders n samples: outL[i] = echoL * mix + in[i], and the same on the right.

        in must not be outL or outR (an output sample is written before the input sample at the
        same index is read).
    */
    void process (const float* in, float* outL, float* outR, int n) noexcept;

    /**
        Sets the left and right time values (0 to 0.8) and recomputes both delays in samples and
        both feedback gains. A value of 0 or below leaves that side as it was.

        Free: (10^(2t) - 1) / 99 * 970 + 30 ms (0 gives 30 ms, 0.8 gives 410.3 ms). Synced: the
        note value NoteValue::fromNormalised (t) at bpm, where tempos below 1 BPM count as 1.
        Both are cut to ten seconds.
    */
    void setTimes (float left, float right) noexcept;

    /** Sets the feedback level in dB (-30 to 0) and recomputes both feedback gains. */
    void setFeedbackDb (float db) noexcept;

    /** The text of the stored left or right time: a note value such as "1/4D" when synced,
        otherwise whole milliseconds such as "118 ms". Allocates.
    */
    juce::String getTimeText (bool right) const;

    /** The text of a time value (0 to 0.8): its note value when synced, else its free time in
        whole milliseconds. Allocates.
    */
    static juce::String timeText (float time, bool synced);

    /** The left or right delay in samples, 1 to ten seconds' worth. */
    int getDelaySamples (bool right) const noexcept { return right ? delayR : delayL; }

    /** The linear gain of the left or right feedback path. */
    float getFeedbackGain (bool right) const noexcept
    {
        return right ? feedbackGainR : feedbackGainL;
    }

    /** The rate the lines were last prepared for, in Hz. */
    int getSampleRate() const noexcept { return sampleRate; }

    /** The low-passes in the feedback paths: the owner writes their cutoffHz and then calls
        their updateCoefficients().
    */
    BiquadFilter lowPassL, lowPassR;

    /** Times are note values at bpm; after changing it call setTimes (timeL, timeR). */
    bool sync = false;

    /** Tempo of the synced times in BPM; after changing it call setTimes (timeL, timeR). */
    float bpm = 130.0f;

    /** The time values that setTimes last accepted; the owner reads them, setTimes writes them. */
    float timeL = 0.0f, timeR = 0.0f;

    /** Level of the echoes added to the dry signal, 0 to 1. */
    float mix = 0.5f;

private:
    friend class VoiceQuad; // runs four voices' delays side by side

    double timeToSamples (float time) const noexcept;
    void updateFeedbackGains() noexcept;

    int sampleRate = 48000;
    std::unique_ptr<float[]> bufferL, bufferR;
    int length = 1;             // floats in each line: ten seconds and ten samples
    int writeL = 0, writeR = 0;
    int delayL = 1000, delayR = 1000;
    float feedbackDb = -6.0f;
    float feedbackGainL = 0.5f, feedbackGainR = 0.5f;
};
