#pragma once

#include <juce_core/juce_core.h>

/**
    Reading, writing and listing the files the instrument keeps on disk (presets and
    "Settings.json") so that a damaged or crafted file or folder cannot hang, crash or exhaust
    the process, a failed write never costs the file it was meant to replace, and a user's links,
    folders and file protections stay as they were.

    Everything here goes to the system's own calls: the framework's directory listing builds a
    juce::String from a raw name without checking it (a name that is not UTF-8 overruns the
    string's buffer), its folder creation fails when another process makes the same folder at the
    same moment, and its file replacement drops links and modes.
*/
namespace StoredFiles
{
    /** Reads the whole of file into content when it is a regular file (symbolic links followed)
        of at most maxBytes. False, with content emptied, for anything else: a missing file, a
        folder, a pipe or a device (never opened in a way that could wait), a larger file, or
        a read error. */
    bool read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& content);

    /** Replaces target's content with the size bytes at data, all or nothing.

        The bytes go to a new file of our own beside target (a temporary name of
        temporaryNameLength bytes), are flushed to disk, checked (every byte written, the size on
        disk), and only then is that file moved over target in one step; on POSIX the folder is
        synced afterwards, so that a power cut leaves the old or the new file. On any failure
        target is left exactly as it was and the temporary file is removed, unless the move
        failed in a way that may have taken target with it, when the temporary file, holding the
        new bytes, stays.

        A symbolic link is written through: its final target gets the new content and the link
        stays; a link that leads to no regular file (nowhere, a folder, a device) is refused and
        stays too. An existing file keeps its permissions (on Windows its attributes); one that
        nobody may write (POSIX) or marked read-only (Windows) is refused, as is a folder. A pipe,
        socket or device in target's place (POSIX) holds nothing of ours and is replaced. Temporary files of
        earlier writes that were killed part way, found in the same folder and old enough not to
        belong to a write in progress, are removed first. Target's folder must exist. Returns true
        when target holds the new bytes.
    */
    bool write (const juce::File& target, const void* data, std::size_t size);

    /** The length of the temporary file names that write uses beside its target, in bytes. */
    constexpr int temporaryNameLength = 15;

    /** True for the names that write gives its temporary files: a dot, "qv", eight lower-case
        hexadecimal digits and ".tmp". */
    bool isTemporaryName (const juce::String& name);

    /** How old a temporary file must be before a later write removes it as left over. */
    constexpr int staleTemporaryAgeSeconds = 60 * 60;

    enum class EntryKind
    {
        files,   ///< regular files, or links to them
        folders  ///< folders, or links to them
    };

    /** The names of the entries of kind directly inside folder, in no particular order; "." and
        ".." never, nor anything a link leads from that is missing or of another kind. A name the
        system cannot give as text (on POSIX, bytes that are not valid UTF-8, such as a name
        unpacked from an archive made with another code page) is left out before it reaches a
        juce::String. Empty for a missing or unreadable folder. */
    juce::StringArray listFolder (const juce::File& folder, EntryKind kind);

    /** Makes folder and whatever folders above it are missing, outermost first, adding each
        folder this call made to made. A folder that exists by the time it is made (another
        process made it at the same moment), or a link to a folder, counts as there. Returns
        true when folder is a folder afterwards; false when something else stands in the way
        (a file, a link that leads nowhere) or a folder could not be made, with made holding what
        was made before that. */
    bool createFolders (const juce::File& folder, juce::Array<juce::File>& made);

    /** Removes the folders in made, innermost first, each only while it is still an empty
        folder: what someone else put into one, or put in its place, stays. */
    void removeFolders (const juce::Array<juce::File>& made);
}
