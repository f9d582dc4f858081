/*
 * Encodes the buffer as a 16-bit stereo PCM WAV in memory, then writes it in one step after
 * creating the parent directory; a mono buffer's only channel fills both sides.
 */
#include "WavWriter.h"

bool writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file)
{
    const auto numFrames = (juce::uint32) audio.getNumSamples();
    const auto rate = (juce::uint32) sampleRate;
    const juce::uint32 dataBytes = numFrames * 4;

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk and
    // 8 for the data header, then the samples.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);   // PCM
    out.writeShort (2);   // channels
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * 4));
    out.writeShort (4);   // bytes per frame
    out.writeShort (16);  // bits per sample
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);

    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
        {
            // Clipping first keeps full-scale values from overflowing the 16-bit range.
            const auto sample = juce::jlimit (-1.0f, 1.0f, audio.getSample (std::min (channel, audio.getNumChannels() - 1), i));
            out.writeShort ((short) juce::roundToInt (sample * 32767.0f));
        }

    return file.getParentDirectory().createDirectory() && file.replaceWithData (out.getData(), out.getDataSize());
}
