#include "processor/StoredFiles.h"

#include <atomic>
#include <cstdio>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** Appends what readChunk delivers until it reports the end (0) or an error (below 0). */
    template <typename ReadChunk>
    bool readUpTo (std::size_t maxBytes, juce::MemoryBlock& content, ReadChunk&& readChunk)
    {
        char buffer[16384];

        for (;;)
        {
            const auto numRead = readChunk (buffer, sizeof (buffer));

            if (numRead == 0)
                return true;

            // A file that grows while it is read is held to the same bound.
            if (numRead < 0 || content.getSize() + (std::size_t) numRead > maxBytes)
                return false;

            content.append (buffer, (std::size_t) numRead);
        }
    }

    bool readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& content)
    {
       #if JUCE_WINDOWS
        const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return false;

        // A device name (CON, NUL, COM1 ...) opens the device, whatever the folder.
        LARGE_INTEGER size {};
        const auto ok = GetFileType (handle) == FILE_TYPE_DISK
                        && GetFileSizeEx (handle, &size) != 0
                        && (unsigned long long) size.QuadPart <= maxBytes
                        && readUpTo (maxBytes, content, [handle] (char* buffer, std::size_t capacity) -> long long
                           {
                               DWORD numRead = 0;
                               return ReadFile (handle, buffer, (DWORD) capacity, &numRead, nullptr) != 0 ? (long long) numRead : -1;
                           });

        CloseHandle (handle);
        return ok;
       #else
        const auto path = file.getFullPathName();
        struct stat info {};

        if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode) || (unsigned long long) info.st_size > maxBytes)
            return false;

        // Something else may have taken the file's place since: opening a pipe without
        // O_NONBLOCK would wait for a writer, so the open never waits and the type is checked
        // again on what was opened.
        const auto descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

        if (descriptor < 0)
            return false;

        const auto ok = ::fstat (descriptor, &info) == 0
                        && S_ISREG (info.st_mode)
                        && readUpTo (maxBytes, content, [descriptor] (char* buffer, std::size_t capacity) -> long long
                           {
                               for (;;)
                               {
                                   const auto numRead = ::read (descriptor, buffer, capacity);

                                   if (numRead >= 0 || errno != EINTR)
                                       return (long long) numRead;
                               }
                           });

        ::close (descriptor);
        return ok;
       #endif
    }

    /** A name that no file beside target has at this moment, short whatever target's name. */
    juce::File findTemporarySibling (const juce::File& target)
    {
        static std::atomic<juce::uint32> counter { 0 };

        for (int attempt = 0; attempt < 16; ++attempt)
        {
            const auto mix = (juce::uint32) juce::Time::getHighResolutionTicks() * 2654435761u
                             + (counter++ * 40503u);
            const auto name = "." + juce::String ("qv") + juce::String::toHexString ((int) mix).paddedLeft ('0', 8) + ".tmp";
            jassert (name.length() == StoredFiles::temporaryNameLength);

            const auto candidate = target.getSiblingFile (name);

            if (! candidate.exists())
                return candidate;
        }

        return {};
    }

    enum class TemporaryWrite { notCreated, failed, written };

    TemporaryWrite writeTemporary (const juce::File& temporary, const void* data, std::size_t size)
    {
        juce::FileOutputStream stream (temporary);

        // Opened at a later position, the name was taken meanwhile by a file that is not ours.
        if (stream.failedToOpen() || stream.getPosition() != 0)
            return TemporaryWrite::notCreated;

        // A short write (a full disk, a file-size limit) can leave the stream's status good;
        // the caller's size check catches it.
        const auto wroteAll = size == 0 || stream.write (data, size);
        stream.flush();

        return wroteAll && stream.getStatus().wasOk() ? TemporaryWrite::written : TemporaryWrite::failed;
    }

    /** Puts temporary in target's place in one step; target is untouched when that fails. */
    bool moveOver (const juce::File& temporary, const juce::File& target)
    {
       #if JUCE_WINDOWS
        // ReplaceFile when target exists, MoveFile when it does not.
        return temporary.replaceFileIn (target);
       #else
        // rename replaces atomically. The framework's move falls back to deleting the target and
        // copying when a rename fails, which on a full disk would lose the old file.
        return std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
       #endif
    }
}

bool StoredFiles::read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& content)
{
    content.reset();

    if (readRegularFile (file, maxBytes, content))
        return true;

    content.reset();
    return false;
}

bool StoredFiles::write (const juce::File& target, const void* data, std::size_t size)
{
    const auto temporary = findTemporarySibling (target);

    if (temporary == juce::File())
        return false;

    switch (writeTemporary (temporary, data, size))
    {
        case TemporaryWrite::notCreated:
            return false;

        case TemporaryWrite::written:
            if (temporary.getSize() == (juce::int64) size && moveOver (temporary, target))
                return true;

            break;

        case TemporaryWrite::failed:
            break;
    }

    temporary.deleteFile();
    return false;
}
