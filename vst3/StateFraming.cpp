/*
 * Checks a state's tail against the framing the framework writes. It locates the trailing marker
 * and size field and bounds the size by the bytes in front of it. It then compares the tree byte
 * for byte with freshly serialised trees for both bypass values.
 */
#include "vst3/StateFraming.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

namespace
{
    constexpr char marker[] = "JUCEPrivateData";
    constexpr std::size_t markerSize = sizeof (marker) - 1;
    constexpr std::size_t fieldSize = 8;

    /** The private tree as the framework's client writes it, through the same calls. */
    juce::MemoryBlock privateTree (bool bypassed)
    {
        juce::ValueTree tree (marker);
        tree.setProperty ("Bypass", bypassed, nullptr);

        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        return stream.getMemoryBlock();
    }
}

bool StateFraming::isWellFormed (const void* data, std::size_t size)
{
    // This is the smallest block that can hold the zero bytes, the size field and the marker
    // around an empty tree.
    if (data == nullptr || size < fieldSize + fieldSize + markerSize)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const auto* sizeField = bytes + size - markerSize - fieldSize;

    if (std::memcmp (bytes + size - markerSize, marker, markerSize) != 0)
        return false;

    const auto privateSize = (juce::uint64) juce::ByteOrder::littleEndianInt64 (sizeField);
    // This is the bytes in front of the size field less the eight zero bytes: a 100-byte block has
    // its size field at offset 77, leaving 77 - 8 = 69.
    const auto roomForTree = (juce::uint64) (sizeField - bytes) - fieldSize;

    // The size is rejected before any pointer arithmetic, so the tree and zeros pointers always
    // land inside the block.
    if (privateSize > roomForTree)
        return false;

    const auto* tree = sizeField - privateSize;
    const auto* zeros = tree - fieldSize;

    for (std::size_t i = 0; i < fieldSize; ++i)
        if (zeros[i] != 0)
            return false;

    for (const auto bypassed : { false, true })
    {
        const auto expected = privateTree (bypassed);

        if (expected.getSize() == privateSize && std::memcmp (expected.getData(), tree, (std::size_t) privateSize) == 0)
            return true;
    }

    return false;
}
