#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <string>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <sys/resource.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

/** Every file (with its content) and folder below folder, hidden ones included and links not
    followed, by path relative to it with '/' between its parts on every system, sorted: what a
    failed write must leave exactly as it was. */
inline juce::StringArray describeEverythingBelow (const juce::File& folder)
{
    juce::StringArray entries;

    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                    juce::File::FollowSymlinks::no))
        entries.add (entry.getRelativePathFrom (folder).replace (juce::File::getSeparatorString(), "/")
                     + (entry.isDirectory() ? "/" : " = " + entry.loadFileAsString()));

    entries.sort (false);
    return entries;
}

/** text count times over: hostile texts are mostly one piece repeated. */
inline std::string repeated (const std::string& text, int count)
{
    std::string result;

    for (int i = 0; i < count; ++i)
        result += text;

    return result;
}

/** Makes file a sparse file of size bytes, which takes no room on disk. */
inline bool makeSparseFile (const juce::File& file, std::uintmax_t size)
{
    std::error_code error;
    file.create();
    std::filesystem::resize_file (file.getFullPathName().toStdString(), size, error);
    return ! error;
}

/** The text of the symbolic link at link, or an empty text when it is none. */
inline juce::String linkText (const juce::File& link)
{
    std::error_code error;
    const auto text = std::filesystem::read_symlink (link.getFullPathName().toStdString(), error);
    return error ? juce::String() : juce::String (text.string());
}

/** Writes a file of content at path, whose parts may be bytes in any encoding: the framework
    cannot name such a file, so it is made by path. */
inline bool writeRawFile (const std::filesystem::path& path, const std::string& content)
{
    std::ofstream file (path, std::ios::binary);
    file << content;
    return file.good();
}

#if ! JUCE_WINDOWS
/** Limits the size of the files this process writes, as a full disk stops a write, for the
    object's lifetime. The signal that the limit raises is ignored meanwhile, so the write fails
    with an error instead of ending the process. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t maxBytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        const rlimit limited { maxBytes, previous.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FileSizeLimit)
};

/** Makes link a symbolic link whose text is target, which need not exist. */
inline bool makeLink (const juce::File& link, const juce::String& target)
{
    return symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

/** The permission bits of what stands at file, links followed. */
inline mode_t permissionsOf (const juce::File& file)
{
    struct stat info {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

/** Makes a named pipe at file; reading it would wait for a writer that never comes. */
inline bool makeFifo (const juce::File& file)
{
    return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

/** Makes file a link to /dev/zero; reading it would never end. */
inline bool makeLinkToDevZero (const juce::File& file)
{
    return juce::File ("/dev/zero").createSymbolicLink (file, true);
}
#endif
