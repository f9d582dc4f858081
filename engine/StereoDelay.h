#pragma once

#include "engine/BiquadFilter.h"
#include "engine/Lanes.h"

#include <juce_core/juce_core.h>

#include <memory>

/**
    The last stage of a voice: its mono signal in, a stereo pair out, the dry signal at full
    level plus two independent echo lines, each with its own time, a shared feedback level and
    a low-pass in each feedback path (so even the first echo is low-passed).

    Times are stored as time values 0 to 0.8 and turned into samples either freely (30 ms to
    about 410 ms) or, when sync is on, as note values at the tempo in bpm. Right-side losses are
    scaled by the ratio of the two delays, so both lines fade by the same dB per second.

    At full feedback (a loop gain of 1) the echoes ring on for ever, and whatever a loop holds at
    0 Hz, or at the low frequencies its low-pass hardly touches, would pile up with every new
    note. So only a loop at full gain blocks DC on its way back and eases what it writes towards
    a ceiling above a knee; every other loop decays on its own and runs as it always has.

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

    /** Silences the echoes: clears the low-passes' memories and both lines as far back as the
        longest delay that the time values can give in the current mode and at the current tempo
        (410 ms free; a synced time at a slow tempo reaches the whole line). Allocates nothing. */
    void clear() noexcept;

    /**
        Renders n samples: outL[i] = echoL * mix + in[i], and the same on the right.

        in must not be outL or outR (an output sample is written before the input sample at the
        same index is read).
    */
    void process (const float* in, float* outL, float* outR, int n) noexcept;

    /** n delays side by side, each lane one delay, taken over for a run of samples as process
        takes its own: the gains and times are read once, when the group is gathered. */
    template <int n>
    struct Group
    {
        using Float = typename Lanes<n>::Float;
        using Mask = decltype (Float() < Float());

        BiquadSection<Float> lowPassL, lowPassR, dcBlockL, dcBlockR;
        Float gainL, gainR, mix;
        PerLane<float*, n> linesL;
        PerLane<float*, n> linesR;
        PerLane<int, n> size, writeL, writeR, delayL, delayR;
        bool anyFull = false;

        explicit Group (const PerLane<StereoDelay*, n>& delays) noexcept;

        /** Renders count samples of every lane, one vector of lanes per sample; in must not be
            outL or outR. */
        void process (const Float* in, Float* outL, Float* outR, int count) noexcept;

        /** Stores each lane's write positions and filter memories back to its delay. */
        void storeTo (const PerLane<StereoDelay*, n>& delays) const noexcept;

    private:
        template <bool anyFullLoop>
        void run (const Float* in, Float* outL, Float* outR, int count) noexcept;

        /** What a loop writes to its line: its input and its echo low-passed together, and where
            the loop is full, the echo without its DC and the result eased below the ceiling. */
        static Float closeLoop (BiquadSection<Float>& lowPass, BiquadSection<Float>& dcBlock, const Mask& full,
                                const Float& gain, const Float& x, const Float& wet) noexcept;
    };

    /** What a loop at full feedback writes passes unchanged up to this level; above it, it is
        eased towards loopCeiling, which it never reaches. Below the knee a note rings on as it
        was played; above it the loop saturates instead of piling up. */
    static constexpr float loopKnee = 1.0f;
    static constexpr float loopCeiling = 2.0f;

    /** The corner of the first-order high-pass that keeps DC out of a loop at full feedback: low
        enough that a kick's fundamental hardly notices it, high enough that DC dies within
        seconds. */
    static constexpr float loopDcCutoffHz = 3.0f;

    /** The largest time value, which gives the longest delay. */
    static constexpr float maxTimeValue = 0.8f;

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

    /** The left or right line (getLineLength floats) and its write position: what the delay
        carries from one call to the next besides its low-passes, for inspection. */
    const float* getLine (bool right) const noexcept { return right ? bufferR.get() : bufferL.get(); }
    int getLineLength() const noexcept { return length; }
    int getWritePosition (bool right) const noexcept { return right ? writeR : writeL; }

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
    double timeToSamples (float time) const noexcept;
    void updateFeedbackGains() noexcept;

    /** True while that side's loop is at full feedback. */
    bool loopIsFull (bool right) const noexcept { return getFeedbackGain (right) >= 1.0f; }

    // Used only while a loop's gain is 1, and cleared whenever it is not, so that a loop that
    // turns full starts blocking from silence. The first-order high-pass inverts; the loop
    // subtracts its output.
    BiquadFilter dcBlockL, dcBlockR;

    int sampleRate = 48000;
    std::unique_ptr<float[]> bufferL, bufferR;
    int length = 1;             // floats in each line: ten seconds and ten samples
    int writeL = 0, writeR = 0;
    int delayL = 1000, delayR = 1000;
    float feedbackDb = -6.0f;
    float feedbackGainL = 0.5f, feedbackGainR = 0.5f;
};

template <int n>
StereoDelay::Group<n>::Group (const PerLane<StereoDelay*, n>& delays) noexcept
{
    lowPassL = BiquadSection<Float>::template gather<n> (delays, &StereoDelay::lowPassL);
    lowPassR = BiquadSection<Float>::template gather<n> (delays, &StereoDelay::lowPassR);
    gainL = Lanes<n>::template gather<float> ([&] (int v) { return delays[v]->feedbackGainL; });
    gainR = Lanes<n>::template gather<float> ([&] (int v) { return delays[v]->feedbackGainR; });
    mix = Lanes<n>::template gather<float> ([&] (int v) { return delays[v]->mix; });

    for (int v = 0; v < n; ++v)
    {
        const auto& delay = *delays[v];
        linesL[v] = delay.bufferL.get();
        linesR[v] = delay.bufferR.get();
        size[v] = delay.length;
        writeL[v] = delay.writeL;
        writeR[v] = delay.writeR;
        delayL[v] = delay.delayL;
        delayR[v] = delay.delayR;
        anyFull = anyFull || delay.loopIsFull (false) || delay.loopIsFull (true);
    }

    // Below full feedback nothing of the blockers is needed, and the render pays nothing for them.
    if (anyFull)
    {
        dcBlockL = BiquadSection<Float>::template gather<n> (delays, &StereoDelay::dcBlockL);
        dcBlockR = BiquadSection<Float>::template gather<n> (delays, &StereoDelay::dcBlockR);
    }
}

template <int n>
void StereoDelay::Group<n>::process (const Float* in, Float* outL, Float* outR, int count) noexcept
{
    if (anyFull)
        run<true> (in, outL, outR, count);
    else
        run<false> (in, outL, outR, count);
}

template <int n>
template <bool anyFullLoop>
void StereoDelay::Group<n>::run (const Float* in, Float* outL, Float* outR, int count) noexcept
{
    // Working copies of the low-passes: the lines are floats too, so writing them would otherwise
    // force the filters' memories through memory on every sample.
    auto filterL = lowPassL, filterR = lowPassR;
    auto blockL = dcBlockL, blockR = dcBlockR; // used only with a full loop
    const Mask loopFullL = gainL >= Float (1.0f), loopFullR = gainR >= Float (1.0f);

    for (int done = 0; done < count;)
    {
        // A run of samples in which no read or write position of any line wraps, so that every
        // position just steps on with the sample index.
        int run = count - done;
        PerLane<const float*, n> readsL;
        PerLane<const float*, n> readsR;
        PerLane<float*, n> writesL;
        PerLane<float*, n> writesR;

        for (int v = 0; v < n; ++v)
        {
            // With 1 <= delay < size and 0 <= write < size one wrap is enough.
            int readL = writeL[v] - delayL[v];
            int readR = writeR[v] - delayR[v];
            readL += readL < 0 ? size[v] : 0;
            readR += readR < 0 ? size[v] : 0;

            for (const int position : { readL, readR, writeL[v], writeR[v] })
                run = run < size[v] - position ? run : size[v] - position;

            readsL[v] = linesL[v] + readL;
            readsR[v] = linesR[v] + readR;
            writesL[v] = linesL[v] + writeL[v];
            writesR[v] = linesR[v] + writeR[v];
        }

        for (int j = 0; j < run; ++j)
        {
            const int i = done + j;
            const Float x = in[i];
            const Float wetL = Lanes<n>::load (readsL, j);
            const Float wetR = Lanes<n>::load (readsR, j);

            if constexpr (anyFullLoop)
            {
                Lanes<n>::store (writesL, j, closeLoop (filterL, blockL, loopFullL, gainL, x, wetL));
                Lanes<n>::store (writesR, j, closeLoop (filterR, blockR, loopFullR, gainR, x, wetR));
            }
            else
            {
                Lanes<n>::store (writesL, j, filterL.processSample (x + gainL * wetL));
                Lanes<n>::store (writesR, j, filterR.processSample (x + gainR * wetR));
            }

            outL[i] = wetL * mix + x;
            outR[i] = wetR * mix + x;
        }

        for (int v = 0; v < n; ++v)
        {
            writeL[v] = writeL[v] + run == size[v] ? 0 : writeL[v] + run;
            writeR[v] = writeR[v] + run == size[v] ? 0 : writeR[v] + run;
        }

        done += run;
    }

    lowPassL = filterL;
    lowPassR = filterR;

    if constexpr (anyFullLoop)
    {
        dcBlockL = blockL;
        dcBlockR = blockR;
    }
}

template <int n>
typename StereoDelay::Group<n>::Float StereoDelay::Group<n>::closeLoop (BiquadSection<Float>& lowPass, BiquadSection<Float>& dcBlock,
                                                                        const Mask& full, const Float& gain,
                                                                        const Float& x, const Float& wet) noexcept
{
    // Lanes that are not full take exactly the plain body's steps.
    const Float unblocked = gain * wet;
    const Float blocked = -dcBlock.processSample (wet);
    const Float y = lowPass.processSample (x + select (full, blocked, unblocked));

    // Above the knee: knee + over * room / (over + room), which rises with slope 1 from the knee
    // and never reaches the ceiling. The absolute value keeps the unused quotient of the lanes
    // below the knee away from a division by zero.
    const Float knee (loopKnee), room (loopCeiling - loopKnee);
    const Float magnitude = absolute (y);
    const Float over = magnitude - knee;
    const Float eased = knee + over * room / (absolute (over) + room);
    const Float bounded = select (y < Float (0.0f), -eased, eased);

    return select (full && magnitude > knee, bounded, y);
}

template <int n>
void StereoDelay::Group<n>::storeTo (const PerLane<StereoDelay*, n>& delays) const noexcept
{
    for (int v = 0; v < n; ++v)
    {
        delays[v]->writeL = writeL[v];
        delays[v]->writeR = writeR[v];
    }

    lowPassL.template storeMemoryTo<n> (delays, &StereoDelay::lowPassL);
    lowPassR.template storeMemoryTo<n> (delays, &StereoDelay::lowPassR);

    if (anyFull)
    {
        dcBlockL.template storeMemoryTo<n> (delays, &StereoDelay::dcBlockL);
        dcBlockR.template storeMemoryTo<n> (delays, &StereoDelay::dcBlockR);
    }

    // A loop that is not full holds its blocker at silence, so that it starts blocking afresh
    // whenever it turns full again.
    for (auto* delay : delays)
    {
        if (! delay->loopIsFull (false))
            delay->dcBlockL.reset();

        if (! delay->loopIsFull (true))
            delay->dcBlockR.reset();
    }
}

// The body with a full loop runs only at full feedback. Made once, in StereoDelay.cpp, it leaves
// the voices' passes to be inlined as they were without it.
extern template void StereoDelay::Group<1>::run<true> (const float*, float*, float*, int) noexcept;
#if QUORVELLE_HAS_FOUR_LANES
extern template void StereoDelay::Group<4>::run<true> (const Lanes<4>::Float*, Lanes<4>::Float*, Lanes<4>::Float*, int) noexcept;
#endif
