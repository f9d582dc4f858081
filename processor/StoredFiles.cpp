#include "processor/StoredFiles.h"

#include "processor/StoredText.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>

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
 #include <dirent.h>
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

   #if JUCE_WINDOWS
    using NativeHandle = HANDLE;
    const NativeHandle noHandle = INVALID_HANDLE_VALUE;

    std::wstring nativePath (const juce::File& file)
    {
        return file.getFullPathName().toWideCharPointer();
    }

    /** The attributes of what stands at path itself, a link not followed; nullopt for nothing. */
    std::optional<DWORD> ownAttributes (const juce::File& file)
    {
        const auto attributes = GetFileAttributesW (nativePath (file).c_str());
        return attributes == INVALID_FILE_ATTRIBUTES ? std::nullopt : std::optional<DWORD> (attributes);
    }

    bool isMissing (const juce::File& file)
    {
        if (ownAttributes (file))
            return false;

        const auto error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }

    /** The file that links at file lead to, opened without reading or locking it. */
    NativeHandle openFollowingLinks (const juce::File& file)
    {
        // The backup-semantics flag lets a folder be opened as well.
        return CreateFileW (nativePath (file).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }

    /** The attributes of what file's links lead to; nullopt when that is missing. */
    std::optional<DWORD> followedAttributes (const juce::File& file)
    {
        const auto own = ownAttributes (file);

        if (! own || (*own & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return own;

        const auto handle = openFollowingLinks (file);

        if (handle == INVALID_HANDLE_VALUE)
            return std::nullopt;

        BY_HANDLE_FILE_INFORMATION information {};
        const auto ok = GetFileInformationByHandle (handle, &information) != 0;
        CloseHandle (handle);
        return ok ? std::optional<DWORD> (information.dwFileAttributes) : std::nullopt;
    }

    bool isFolder (const juce::File& file)
    {
        const auto attributes = followedAttributes (file);
        return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
   #else
    using NativeHandle = int;
    const NativeHandle noHandle = -1;

    bool isMissing (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 && errno == ENOENT;
    }

    bool isFolder (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
    }
   #endif

    bool readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& content)
    {
       #if JUCE_WINDOWS
        const auto handle = CreateFileW (nativePath (file).c_str(), GENERIC_READ,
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

    //==============================================================================
    /** Where write puts its bytes, and what stands there now. */
    struct Destination
    {
        juce::File file;     // the target, or the file its links lead to
        bool exists = false;
       #if JUCE_WINDOWS
        DWORD attributes = 0;
       #else
        mode_t permissions = 0;
       #endif
    };

   #if JUCE_WINDOWS
    /** The path of the file that file's links lead to, or an empty File when they lead nowhere. */
    juce::File followLinks (const juce::File& file)
    {
        const auto handle = openFollowingLinks (file);

        if (handle == INVALID_HANDLE_VALUE)
            return {};

        wchar_t buffer[32768];
        const auto length = GetFinalPathNameByHandleW (handle, buffer, (DWORD) juce::numElementsInArray (buffer), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle (handle);

        if (length == 0 || length >= (DWORD) juce::numElementsInArray (buffer))
            return {};

        // The answer has the long-path prefix: "\\?\C:\..." or "\\?\UNC\server\...".
        juce::String path (buffer, (size_t) length);

        if (path.startsWith ("\\\\?\\UNC\\"))
            path = "\\\\" + path.substring (8);
        else if (path.startsWith ("\\\\?\\"))
            path = path.substring (4);

        return juce::File (path);
    }
   #endif

    /** Follows target's links and checks what stands there: nothing yet, or a regular file that
        may be written. False for anything else. */
    bool findDestination (const juce::File& target, Destination& destination)
    {
       #if JUCE_WINDOWS
        const auto own = ownAttributes (target);

        if (! own)
        {
            destination = { target, false, 0 };
            return isMissing (target);
        }

        const auto file = (*own & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? followLinks (target) : target;
        const auto attributes = file == juce::File() ? std::nullopt : ownAttributes (file);

        // The read-only attribute is the system's own refusal; replacing the file by a move
        // would get round it.
        if (! attributes || (*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            return false;

        destination = { file, true, *attributes };
        return true;
       #else
        const auto path = target.getFullPathName();
        struct stat info {};

        if (::lstat (path.toRawUTF8(), &info) != 0)
        {
            const auto missing = errno == ENOENT;
            destination = { target, false, 0 };
            return missing;
        }

        // A pipe, a socket or a device node in the file's place holds nothing of ours and is
        // replaced, as a missing file would be.
        if (! S_ISLNK (info.st_mode) && ! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode))
        {
            destination = { target, false, 0 };
            return true;
        }

        auto file = target;

        if (S_ISLNK (info.st_mode))
        {
            // Only an existing regular file is written through to; a link that leads nowhere, to
            // a folder or to a device stays as it is. The link's text is bytes of any kind, and
            // only a path that is text can become a File.
            auto* resolved = ::realpath (path.toRawUTF8(), nullptr);

            if (resolved == nullptr)
                return false;

            const auto length = std::strlen (resolved);
            const auto usable = StoredText::isValidUtf8 (resolved, length) && ::stat (resolved, &info) == 0;

            if (usable)
                file = juce::File (juce::String::fromUTF8 (resolved, (int) length));

            std::free (resolved);

            if (! usable)
                return false;
        }

        // A rename replaces a file whatever its permissions, so the write refuses by itself what
        // the system would refuse to open for writing: a file nobody may write, as Windows
        // refuses a read-only one, or one this user may not write.
        if (! S_ISREG (info.st_mode) || (info.st_mode & 0222) == 0 || ::access (file.getFullPathName().toRawUTF8(), W_OK) != 0)
            return false;

        destination = { file, true, (mode_t) (info.st_mode & 0777) };
        return true;
       #endif
    }

    //==============================================================================
    juce::String makeTemporaryName()
    {
        static std::atomic<juce::uint32> counter { 0 };

        const auto mix = (juce::uint32) juce::Time::getHighResolutionTicks() * 2654435761u + (counter++ * 40503u);
        const auto name = ".qv" + juce::String::toHexString ((int) mix).paddedLeft ('0', 8) + ".tmp";
        jassert (name.length() == StoredFiles::temporaryNameLength);
        return name;
    }

    void closeHandle (NativeHandle handle)
    {
       #if JUCE_WINDOWS
        CloseHandle (handle);
       #else
        ::close (handle);
       #endif
    }

    void deleteFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        DeleteFileW (nativePath (file).c_str());
       #else
        ::unlink (file.getFullPathName().toRawUTF8());
       #endif
    }

    /** Creates a file of a name no file in folder has, open for writing, and sets temporary to
        it; noHandle when none could be made. The system makes the name ours in the same step that
        creates the file, so a file that appeared meanwhile is never taken over. */
    NativeHandle createTemporary (const juce::File& folder, juce::File& temporary)
    {
        for (int attempt = 0; attempt < 16; ++attempt)
        {
            temporary = folder.getChildFile (makeTemporaryName());

           #if JUCE_WINDOWS
            const auto handle = CreateFileW (nativePath (temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

            if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
                return handle;
           #else
            const auto descriptor = ::open (temporary.getFullPathName().toRawUTF8(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);

            if (descriptor >= 0 || errno != EEXIST)
                return descriptor;
           #endif
        }

        return noHandle;
    }

    /** Writes all size bytes, flushes them to the disk and checks the size the file has there.
        The new file takes over an existing file's permissions (attributes on Windows, which are
        set by name once it is closed). */
    bool fillTemporary (NativeHandle handle, const void* data, std::size_t size, const Destination& destination)
    {
        const auto* bytes = static_cast<const char*> (data);
        auto remaining = size;

       #if JUCE_WINDOWS
        while (remaining > 0)
        {
            DWORD written = 0;
            const auto chunk = (DWORD) std::min<std::size_t> (remaining, 1 << 30);

            if (WriteFile (handle, bytes, chunk, &written, nullptr) == 0 || written == 0)
                return false;

            bytes += written;
            remaining -= written;
        }

        juce::ignoreUnused (destination);
        LARGE_INTEGER sizeOnDisk {};
        return FlushFileBuffers (handle) != 0
               && GetFileSizeEx (handle, &sizeOnDisk) != 0
               && (unsigned long long) sizeOnDisk.QuadPart == size;
       #else
        // A full disk or a file-size limit shows as a short write or an error.
        while (remaining > 0)
        {
            const auto written = ::write (handle, bytes, remaining);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            bytes += written;
            remaining -= (std::size_t) written;
        }

        struct stat info {};
        return (! destination.exists || ::fchmod (handle, destination.permissions) == 0)
               && ::fsync (handle) == 0
               && ::fstat (handle, &info) == 0
               && (unsigned long long) info.st_size == size;
       #endif
    }

    enum class Move { done, failed, failedTargetGone };

    /** Puts temporary in destination's place in one step. */
    Move moveOver (const juce::File& temporary, const Destination& destination)
    {
       #if JUCE_WINDOWS
        // Kept attributes other than read-only, which a writable destination never has.
        constexpr DWORD keptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                                         | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

        if (destination.exists && (destination.attributes & keptAttributes) != 0
            && SetFileAttributesW (nativePath (temporary).c_str(), destination.attributes & keptAttributes) == 0)
            return Move::failed;

        // A rename that replaces: the old file stays whole until the new one takes its name.
        // (ReplaceFile, which the framework uses, can fail after it has moved the old file away
        // and before the new one has taken its place.)
        if (MoveFileExW (nativePath (temporary).c_str(), nativePath (destination.file).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
            return Move::done;

        // Should the old file be gone after all, the temporary file holds the only copy.
        return destination.exists && isMissing (destination.file) ? Move::failedTargetGone : Move::failed;
       #else
        // rename replaces atomically. The framework's move falls back to deleting the target and
        // copying when a rename fails, which on a full disk would lose the old file.
        if (std::rename (temporary.getFullPathName().toRawUTF8(), destination.file.getFullPathName().toRawUTF8()) != 0)
            return Move::failed;

        // The new name is in the folder's entries, which are flushed apart from the file's own
        // content: without this a power cut could still bring back the old file, or none. The
        // file is in place either way, so a failure here fails nothing.
        const auto folder = ::open (destination.file.getParentDirectory().getFullPathName().toRawUTF8(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (folder >= 0)
        {
            ::fsync (folder);
            ::close (folder);
        }

        return Move::done;
       #endif
    }

    /** True for a regular file at file itself, not a link. */
    bool isPlainFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        const auto attributes = ownAttributes (file);
        return attributes && (*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
       #else
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #endif
    }

    /** Removes from folder the temporary files that writes killed part way have left: only names
        of ours, only plain files, only those last written long enough ago that no write in
        progress can own them. */
    void removeStaleTemporaries (const juce::File& folder)
    {
        const auto staleBefore = juce::Time::getCurrentTime()
                                 - juce::RelativeTime::seconds (StoredFiles::staleTemporaryAgeSeconds);

        for (const auto& name : StoredFiles::listFolder (folder, StoredFiles::EntryKind::files))
        {
            if (! StoredFiles::isTemporaryName (name))
                continue;

            const auto file = folder.getChildFile (name);

            if (isPlainFile (file) && file.getLastModificationTime() < staleBefore)
                deleteFile (file);
        }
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
    Destination destination;

    if (! findDestination (target, destination))
        return false;

    const auto folder = destination.file.getParentDirectory();
    removeStaleTemporaries (folder);

    juce::File temporary;
    const auto handle = createTemporary (folder, temporary);

    if (handle == noHandle)
        return false;

    const auto filled = fillTemporary (handle, data, size, destination);
    closeHandle (handle);

    const auto move = filled ? moveOver (temporary, destination) : Move::failed;

    if (move == Move::done)
        return true;

    if (move == Move::failed)
        deleteFile (temporary);

    return false;
}

bool StoredFiles::isTemporaryName (const juce::String& name)
{
    if (name.length() != temporaryNameLength || ! name.startsWith (".qv") || ! name.endsWith (".tmp"))
        return false;

    return name.substring (3, 11).containsOnly ("0123456789abcdef");
}

juce::StringArray StoredFiles::listFolder (const juce::File& folder, EntryKind kind)
{
    juce::StringArray names;

   #if JUCE_WINDOWS
    // The system gives names as UTF-16, which every name converts from.
    WIN32_FIND_DATAW found {};
    const auto search = FindFirstFileW ((folder.getFullPathName() + "\\*").toWideCharPointer(), &found);

    if (search == INVALID_HANDLE_VALUE)
        return names;

    do
    {
        const juce::String name (found.cFileName);

        if (name == "." || name == "..")
            continue;

        // A link's own attributes say nothing of what it leads to.
        const auto attributes = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                                    ? followedAttributes (folder.getChildFile (name))
                                    : std::optional<DWORD> (found.dwFileAttributes);

        if (attributes && ((*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == (kind == EntryKind::folders))
            names.add (name);
    }
    while (FindNextFileW (search, &found) != 0);

    FindClose (search);
   #else
    auto* directory = ::opendir (folder.getFullPathName().toRawUTF8());

    if (directory == nullptr)
        return names;

    while (const auto* entry = ::readdir (directory))
    {
        const auto* rawName = entry->d_name;
        const auto length = std::strlen (rawName);

        if (std::strcmp (rawName, ".") == 0 || std::strcmp (rawName, "..") == 0
            || ! StoredText::isValidUtf8 (rawName, length))
            continue;

        struct stat info {};

        if (::fstatat (::dirfd (directory), rawName, &info, 0) != 0)
            continue;

        if (kind == EntryKind::folders ? S_ISDIR (info.st_mode) : S_ISREG (info.st_mode))
            names.add (juce::String::fromUTF8 (rawName, (int) length));
    }

    ::closedir (directory);
   #endif

    return names;
}

bool StoredFiles::createFolders (const juce::File& folder, juce::Array<juce::File>& made)
{
    // The folders to make, innermost first: everything up to the first path where something is.
    juce::Array<juce::File> missing;

    for (auto path = folder; isMissing (path) && path.getParentDirectory() != path; path = path.getParentDirectory())
        missing.add (path);

    for (int i = missing.size(); --i >= 0;)
    {
        const auto& path = missing.getReference (i);

       #if JUCE_WINDOWS
        const auto madeHere = CreateDirectoryW (nativePath (path).c_str(), nullptr) != 0;
       #else
        const auto madeHere = ::mkdir (path.getFullPathName().toRawUTF8(), 0777) == 0;
       #endif

        if (madeHere)
            made.add (path);
        else if (! isFolder (path))
            return false;
    }

    return isFolder (folder);
}

void StoredFiles::removeFolders (const juce::Array<juce::File>& made)
{
    for (int i = made.size(); --i >= 0;)
    {
        const auto& folder = made.getReference (i);

       #if JUCE_WINDOWS
        // Removing a link to a folder would remove the link: only a plain folder goes.
        const auto attributes = ownAttributes (folder);

        if (attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            RemoveDirectoryW (nativePath (folder).c_str());
       #else
        // rmdir takes only an empty folder, never a link.
        ::rmdir (folder.getFullPathName().toRawUTF8());
       #endif
    }
}
