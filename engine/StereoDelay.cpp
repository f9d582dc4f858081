#include "engine/StereoDelay.h"

#include "engine/NoteValue.h"
#include "engine/ParameterModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int secondsPerLine = 10;
} // namespace

StereoDelay::StereoDelay()
{
    for (auto* filter : { &lowPassL, &lowPassR })
    {
        filter->type = BiquadFilter::lowPass;
        filter->setQ (0.6f);
        filter->cutoffHz = 10000.0f;
    }

    for (auto* filter : { &dcBlockL, &dcBlockR })
    {
        filter->type = BiquadFilter::onePoleHighPass;
        filter->cutoffHz = loopDcCutoffHz;
    }

    prepare (48000);
}

void StereoDelay::prepare (int rate)
{
    jassert (rate > 0);

    sampleRate = rate;

    // Free the old lines first: at 192000 Hz each is 7.7 MB.
    bufferL.reset();
    bufferR.reset();

    const int newLength = (rate + 1) * secondsPerLine;
    bufferL = std::make_unique<float[]> ((size_t) newLength);
    bufferR = std::make_unique<float[]> ((size_t) newLength);
    length = newLength;

    writeL = 0;
    writeR = 0;

    // Delays set at a higher rate would reach past the new lines until the owner re-applies
    // the times.
    const int maxDelay = secondsPerLine * sampleRate;
    delayL = std::min (delayL, maxDelay);
    delayR = std::min (delayR, maxDelay);

    lowPassL.setSampleRate ((float) rate);
    lowPassR.setSampleRate ((float) rate);
    dcBlockL.setSampleRate ((float) rate);
    dcBlockR.setSampleRate ((float) rate);
}

void StereoDelay::clear() noexcept
{
    // What lies further back than any delay can reach is never read again before it is
    // overwritten, and clearing all of both lines (about 15 MB at 192000 Hz) would take a
    // millisecond of the callback that found the fault.
    const double longest = std::min (timeToSamples (maxTimeValue), (double) (secondsPerLine * sampleRate));
    const int reach = std::min (std::max ({ (int) longest, delayL, delayR }) + 1, length);

    const auto clearBehind = [this, reach] (float* line, int write)
    {
        const int start = write - reach;

        if (start >= 0)
        {
            std::fill (line + start, line + write, 0.0f);
        }
        else
        {
            std::fill (line, line + write, 0.0f);
            std::fill (line + length + start, line + length, 0.0f);
        }
    };

    clearBehind (bufferL.get(), writeL);
    clearBehind (bufferR.get(), writeR);

    lowPassL.reset();
    lowPassR.reset();
    dcBlockL.reset();
    dcBlockR.reset();
}

void StereoDelay::process (const float* in, float* outL, float* outR, int n) noexcept
{
    jassert (in != outL && in != outR);

    StereoDelay* const self[1] = { this };
    Group<1> delay (self);
    delay.process (in, outL, outR, n);
    delay.storeTo (self);
}

double StereoDelay::timeToSamples (float time) const noexcept
{
    if (sync)
        return NoteValue::fromNormalised (time).toSamples (sampleRate,
                                                           NoteValue::wholeBeatsPerMinute (bpm));

    return (double) freeDelayTimeMs (time) * 0.001 * sampleRate;
}

void StereoDelay::setTimes (float left, float right) noexcept
{
    // Cut to the line before truncating, so that no length, however long, overflows an int;
    // at least one sample, so that the read never meets the write.
    const double maxDelay = (double) (secondsPerLine * sampleRate);
    const auto toDelay = [maxDelay] (double samples)
    {
        return std::max (1, (int) std::min (samples, maxDelay));
    };

    if (left > 0.0f)
    {
        timeL = left;
        delayL = toDelay (timeToSamples (left));
    }

    if (right > 0.0f)
    {
        timeR = right;
        delayR = toDelay (timeToSamples (right));
    }

    updateFeedbackGains();
}

void StereoDelay::setFeedbackDb (float db) noexcept
{
    feedbackDb = db;
    updateFeedbackGains();
}

void StereoDelay::updateFeedbackGains() noexcept
{
    feedbackGainL = std::pow (10.0f, feedbackDb * 0.05f);
    feedbackGainR = std::pow (10.0f, ((float) delayR / (float) delayL) * feedbackDb * 0.05f);
}

juce::String StereoDelay::getTimeText (bool right) const
{
    return timeText (right ? timeR : timeL, sync);
}

juce::String StereoDelay::timeText (float time, bool synced)
{
    if (synced)
        return NoteValue::fromNormalised (time).toString();

    return freeDelayTimeText (time);
}

template void StereoDelay::Group<1>::run<true> (const float*, float*, float*, int) noexcept;
#if QUORVELLE_HAS_FOUR_LANES
template void StereoDelay::Group<4>::run<true> (const Lanes<4>::Float*, Lanes<4>::Float*, Lanes<4>::Float*, int) noexcept;
#endif
