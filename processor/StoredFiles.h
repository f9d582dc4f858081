#pragma once

#include <juce_core/juce_core.h>

/**
    Reading and writing the files the instrument keeps on disk (presets and "Settings.json") so
    that a damaged or crafted file cannot hang or exhaust the process, and a failed write never
    costs the file it was meant to replace.
*/
namespace StoredFiles
{
    /** Reads the whole of file into content when it is a regular file (symbolic links followed)
        of at most maxBytes. False, with content emptied, for anything else: a missing file, a
        folder, a pipe or a device (never opened in a way that could wait), a larger file, or
        a read error. */
    bool read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& content);

    /** Replaces target's content with the size bytes at data, all or nothing.

        The bytes go to a new file with a short name of its own beside target, are flushed to
        disk, checked (stream status and size), and only then is that file moved over target
        in one step. On any failure target is left exactly as it was and the temporary file is
        removed. Target's folder must exist. Returns true when target holds the new bytes.
    */
    bool write (const juce::File& target, const void* data, std::size_t size);

    /** The length of the temporary file names that write uses beside its target, in bytes. */
    constexpr int temporaryNameLength = 15;
}
