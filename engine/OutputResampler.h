#pragma once

#include <memory>

/**
    Converts one channel of the engine's output from the internal rate (192000 Hz) to the host's
    rate.

    Pushed samples go through a fixed 85-tap linear-phase low-pass (-3 dB at about 20 kHz, at
    least 60 dB down from 24 kHz, 0.9573169 at 0 Hz) into a buffer of filtered samples, which
    pulls read at the host rate by linear interpolation, stepping a fractional read position by
    the rate ratio. The fraction carries over from one pull to the next.

    The filter uses AVX2 where InstructionSet allows it; either way every output sample is the
    same sum, rounded the same way, to the bit.

    Both buffers are allocated by the constructor and never again: pushes and pulls allocate
    nothing and are safe on the audio thread. Neither ever reads or writes outside its buffers,
    whatever counts and ratios the caller passes:
    - a push's length is bounded only by the free room in the output buffer
      (getMaxPushSamples()); samples beyond that room are dropped and the push returns how many
      it took;
    - a pull that reads past the buffered samples (the caller rendered too few) gives 0 for the
      samples that lie wholly past them, holds the last buffered sample as the partner of an
      interpolation that needs one more, and leaves the buffer empty.
*/
class OutputResampler
{
public:
    /** Samples each of the two buffers holds: the most that can wait to be pulled. */
    static constexpr int resamplerBufferSize = 32768;

    /** Length of the low-pass filter, and of the input history it keeps between pushes. */
    static constexpr int numFirTaps = 85;

    /** Allocates both buffers, cleared: the filter starts from silence, nothing is buffered. */
    OutputResampler();

    /**
        Filters count samples at the internal rate and appends them to the samples waiting to
        be pulled.

        At most getMaxPushSamples() samples are taken; the rest are dropped. A count of 0 or
        less changes nothing.

        @returns the number of samples taken from src
    */
    int pushSamples (const float* src, int count) noexcept;

    /**
        Writes count samples at the host rate to dst and drops the filtered samples that the
        read position has passed.

        @param ratio  internal rate / host rate (4.0 for a host at 48000 Hz)

        Sample i is read at the carried-over position plus i * ratio. The caller pushes enough
        samples first: the last read needs the samples up to the one after the integer part of
        its position (see the class description for what happens when they are missing).
    */
    void pullSamples (double ratio, int count, float* dst) noexcept;

    /** How many filtered samples a pull of count samples at ratio reads, from the front of the
        buffer: up to the one after the integer part of its last read position. The caller
        renders at least this many (less what is buffered) before pulling. 0 for a count of 0. */
    int samplesReadByPull (double ratio, int count) const noexcept;

    /** The number of samples the next push can take: resamplerBufferSize - numBuffered. */
    int getMaxPushSamples() const noexcept { return resamplerBufferSize - numBuffered; }

    /**
        Filtered samples waiting to be pulled, 0 to resamplerBufferSize. Callers read it to
        decide how many samples to render; only pushSamples and pullSamples change it.
    */
    int numBuffered = 0;

private:
    std::unique_ptr<float[]> history; // the last 85 inputs at the internal rate, then the first of a push
    std::unique_ptr<float[]> output;  // filtered samples, the oldest at index 0
    double position = 0.0;            // read position in output, in samples
};
