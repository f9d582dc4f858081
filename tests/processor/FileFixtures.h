#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <sys/resource.h>
 #include <sys/stat.h>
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
