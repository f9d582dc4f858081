/*
 * Tests StoredFiles against a fresh temporary folder per test: bounded reads that take only
 * regular files, writes that replace a target whole and leave nothing beside it, removal of the
 * writer's own stale temporaries, and creating and removing chains of folders. Each test lays out
 * a table of cases, arranges entries on disk, calls one StoredFiles function and checks both its
 * result and what is left in the folder. Cases that need symbolic links, FIFOs or /dev/zero are
 * built only off Windows, and Windows file attributes and sharing modes get a test of their own.
 */
#include "FileFixtures.h"
#include "processor/StoredFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace
{
    // Each test gets its own folder under the system temporary directory, named with a fresh UUID
    // so separate runs do not meet; the constructor creates it and the destructor deletes it
    // recursively, including whatever a failed test left behind.
    struct StoredFilesTest : ::testing::Test
    {
        const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("quorvelle-files-" + juce::Uuid().toDashedString()) };

        StoredFilesTest()   { folder.createDirectory(); }
        ~StoredFilesTest() override { folder.deleteRecursively(); }

        // Writes plain 8-bit text with no byte-order mark and no line-ending conversion; a name
        // with a slash works only once its folders exist, and the write's result is not checked
        // here.
        juce::File write (const juce::String& name, const juce::String& content) const
        {
            const auto file = folder.getChildFile (name);
            file.replaceWithText (content, false, false, nullptr);
            return file;
        }
    };
}

TEST_F (StoredFilesTest, ReadsOnlyRegularFilesUpToTheBound)
{
    // The bound equals the length of "sixteen bytes ok", so regular.xml sits exactly at the limit
    // and the 17-byte large.xml one byte past it.
    constexpr std::size_t bound = 16;
    const auto regular = write ("regular.xml", "sixteen bytes ok");
    write ("empty.xml", {});
    write ("large.xml", "seventeen bytes!!");
    folder.getChildFile ("folder.xml").createDirectory();

    // readable is the expected return of StoredFiles::read; missing files, folders and oversized
    // files are all expected to be refused.
    struct Case { const char* name; bool readable; };
    std::vector<Case> cases {
        { "regular.xml", true }, { "empty.xml", true },
        { "missing.xml", false }, { "folder.xml", false }, { "large.xml", false },
    };

   #if ! JUCE_WINDOWS
    // Windows lets only privileged users make symbolic links (and the framework's MinGW build
    // makes none), and has neither FIFOs nor /dev/zero.
    ASSERT_TRUE (regular.createSymbolicLink (folder.getChildFile ("link.xml"), false));
    // A symbolic link to the regular file is readable, so the read follows the link to a regular
    // file rather than refusing links outright.
    cases.push_back ({ "link.xml", true });

    // Neither may make the read wait or run on for ever.
    ASSERT_TRUE (makeFifo (folder.getChildFile ("pipe.xml")));
    ASSERT_TRUE (makeLinkToDevZero (folder.getChildFile ("zero.xml")));
    // A FIFO and a link to /dev/zero are both refused: neither has a size to check against the
    // bound before reading.
    cases.push_back ({ "pipe.xml", false });
    cases.push_back ({ "zero.xml", false });
   #endif

    for (const auto& c : cases)
    {
        // The block starts non-empty so the test sees read clear it: a refused or empty file must
        // leave it at size zero, not holding "left over".
        juce::MemoryBlock content ("left over", 9);
        const auto file = folder.getChildFile (c.name);

        EXPECT_EQ (StoredFiles::read (file, bound, content), c.readable) << c.name;

        // Only regular.xml and link.xml have content, both the same sixteen bytes; empty.xml
        // counts as readable yet must still leave the block empty.
        if (c.readable && file.getSize() > 0)
            EXPECT_EQ (content.toString(), "sixteen bytes ok") << c.name;
        else
            EXPECT_EQ (content.getSize(), 0u) << c.name;
    }
}

// Each name is written three times: shorter content is replaced by longer, then by nothing at all,
// so every write must set the file to exactly the given bytes.
TEST_F (StoredFilesTest, WritingPutsTheWholeContentInPlaceAndNothingBeside)
{
    // Near the 255-byte limit for a file name, where a temporary name made longer from the
    // target's could not be created.
    for (const auto& name : { juce::String ("Settings.json"), juce::String::repeatedString ("n", 251) + ".xml" })
    {
        const auto target = folder.getChildFile (name);

        ASSERT_TRUE (StoredFiles::write (target, "first", 5)) << name;
        EXPECT_EQ (target.loadFileAsString(), "first");

        ASSERT_TRUE (StoredFiles::write (target, "second, longer", 14));
        EXPECT_EQ (target.loadFileAsString(), "second, longer");

        // A null pointer with zero length still yields an existing, empty file rather than failing
        // or removing the target.
        ASSERT_TRUE (StoredFiles::write (target, nullptr, 0));
        EXPECT_TRUE (target.existsAsFile());
        EXPECT_EQ (target.getSize(), 0);

        // The listing holds only the target with empty content, so no temporary from the three
        // writes remains in the folder.
        EXPECT_EQ (describeEverythingBelow (folder), juce::StringArray (name + " = "));
        target.deleteFile();
    }
}

// Only the first case is removed: a regular file named like the writer's temporaries and older
// than staleTemporaryAgeSeconds. A fresh one, a near-miss name (uppercase, seven hex digits, no
// leading dot, a trailing tilde) or a folder or link with a matching name must all survive.
TEST_F (StoredFilesTest, WritingRemovesOurOwnStaleTemporariesAndNothingElse)
{
    enum class Kind { file, folder, link };
    struct Case { const char* name; Kind kind; bool stale; bool removed; };
    std::vector<Case> cases {
        { ".qv0123abcd.tmp", Kind::file,   true,  true  },
        { ".qv0123abce.tmp", Kind::file,   false, false },  // a write in progress may own it
        { ".qvABCDEF01.tmp", Kind::file,   true,  false },  // never a name of ours
        { ".qv0123abc.tmp",  Kind::file,   true,  false },
        { "qv0123abcd.tmp",  Kind::file,   true,  false },
        { ".qv0123abcd.tmp~", Kind::file,  true,  false },
        { "notes.tmp",       Kind::file,   true,  false },
        { ".qv0123abcf.tmp", Kind::folder, true,  false },
    };

   #if ! JUCE_WINDOWS
    cases.push_back ({ ".qv0123abd0.tmp", Kind::link, true, false });
   #endif

    // Sixty seconds past the limit gives a margin, so the backdated entries are still stale when
    // the write runs.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (StoredFiles::staleTemporaryAgeSeconds + 60);
    // The target of the link case; the link itself, not this file, is what the write must leave
    // alone.
    const auto elsewhere = write ("elsewhere.txt", "x");

    for (const auto& c : cases)
    {
        const auto entry = folder.getChildFile (c.name);

        if (c.kind == Kind::folder)
            ASSERT_TRUE (entry.createDirectory());
        else if (c.kind == Kind::link)
            ASSERT_TRUE (elsewhere.createSymbolicLink (entry, false));
        else
            write (c.name, "left over");

        // Only entries marked stale are backdated; the fresh one keeps its creation time and must
        // be spared.
        if (! c.stale)
            continue;

       #if JUCE_WINDOWS
        // The framework cannot date a folder on Windows; a folder is never taken there anyway.
        if (c.kind == Kind::folder)
            continue;
       #endif

        ASSERT_TRUE (entry.setLastModificationTime (longAgo)) << c.name;
    }

    // Writing an unrelated file into the folder is what triggers the cleanup of stale temporaries
    // beside it.
    ASSERT_TRUE (StoredFiles::write (folder.getChildFile ("Kick.xml"), "new", 3));

    for (const auto& c : cases)
        EXPECT_EQ (! folder.getChildFile (c.name).exists(), c.removed) << c.name;

    EXPECT_EQ (folder.getChildFile ("Kick.xml").loadFileAsString(), "new");
}

// createFolders records in made only the folders it created itself, outermost first, and
// removeFolders deletes only those that are empty.
TEST_F (StoredFilesTest, CreatingFoldersTakesAFolderAlreadyThereAndRecordsOnlyWhatItMade)
{
    const auto a = folder.getChildFile ("a"), b = a.getChildFile ("b"), c = b.getChildFile ("c");

    juce::Array<juce::File> made;
    ASSERT_TRUE (StoredFiles::createFolders (c, made));
    // The whole chain a, b, c was missing, so all three are recorded, in order from the outermost.
    EXPECT_EQ (made, juce::Array<juce::File> ({ a, b, c }));

    // Made by someone else a moment earlier, or reached through a link: there, and not ours.
    juce::Array<juce::File> again;
    EXPECT_TRUE (StoredFiles::createFolders (c, again));
    EXPECT_TRUE (again.isEmpty());

    // Something else in the way: nothing is made, and what is there stays.
    write ("file", "in the way");
    juce::Array<juce::File> blocked;
    EXPECT_FALSE (StoredFiles::createFolders (folder.getChildFile ("file").getChildFile ("sub"), blocked));
    EXPECT_TRUE (blocked.isEmpty());
    EXPECT_EQ (folder.getChildFile ("file").loadFileAsString(), "in the way");

    // Removal goes innermost first and only while a folder is empty: b holds a file now.
    write ("a/b/kept.xml", "x");
    // made holds a, b and c: c is empty and goes, b holds kept.xml and stays, and a stays too
    // because it still holds b.
    StoredFiles::removeFolders (made);
    EXPECT_FALSE (c.exists());
    EXPECT_TRUE (b.getChildFile ("kept.xml").existsAsFile());
}

#if ! JUCE_WINDOWS
// A link in the path is followed only when it reaches a real folder; a dangling link or a link to
// a file makes createFolders fail. Neither createFolders nor removeFolders may replace or delete
// the link, even when removeFolders is handed the link itself.
TEST_F (StoredFilesTest, CreatingFoldersNeverPassesOrRemovesALink)
{
    const auto target = folder.getChildFile ("library");
    ASSERT_TRUE (target.createDirectory());

    struct Case { const char* what; juce::String linkTo; bool usable; };
    const Case cases[] = {
        { "a link to a folder",                  target.getFullPathName(),          true  },
        { "a link to a drive not plugged in",    "/nonexistent-drive/Presets",      false },
        { "a link to a file",                    folder.getChildFile ("x").getFullPathName(), false },
    };
    write ("x", "a file");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto link = folder.getChildFile ("link");
        ASSERT_TRUE (makeLink (link, c.linkTo));

        juce::Array<juce::File> made;
        EXPECT_EQ (StoredFiles::createFolders (link.getChildFile ("Kicks"), made), c.usable);

        StoredFiles::removeFolders (made);
        // Passing the link itself to removeFolders must leave it in place, which linkText checks
        // next.
        StoredFiles::removeFolders ({ link });
        EXPECT_EQ (linkText (link), c.linkTo);
        EXPECT_FALSE (link.getChildFile ("Kicks").exists());

        // unlink removes only the link, not what it points to, so the next case can make a fresh
        // link under the same name.
        ASSERT_EQ (unlink (link.getFullPathName().toRawUTF8()), 0);
    }
}

// A write follows links, one or two deep, to the file they name and replaces that file's content
// while the links stay links and the permissions stay as they were. A read-only file, a dangling
// link and a link to a folder are refused with the old content kept, and no temporary is left in
// either folder.
TEST_F (StoredFilesTest, WritingGoesThroughLinksKeepsPermissionsAndRefusesWhatNobodyMayWrite)
{
    const auto dotfiles = folder.getChildFile ("dotfiles");
    ASSERT_TRUE (dotfiles.createDirectory());

    struct Case
    {
        const char* what;
        std::function<bool (const juce::File& target)> arrange;
        bool written;
    };

    // Makes an arrange step that writes "old" and sets the given mode; permissions is captured by
    // value so each case keeps its own mode.
    const auto realFile = [&] (mode_t permissions)
    {
        return [&, permissions] (const juce::File& target)
        {
            return target.replaceWithText ("old") && chmod (target.getFullPathName().toRawUTF8(), permissions) == 0;
        };
    };

    // Relative link targets resolve from the test folder, so "dotfiles/Settings.json" reaches the
    // real file. Each arrange resets that file to "old" with mode 0600 and remakes dotfiles/link,
    // so no case inherits an earlier write.
    const auto linkTo = [&] (const juce::String& relativeTarget)
    {
        return [&, relativeTarget] (const juce::File& target)
        {
            const auto settings = dotfiles.getChildFile ("Settings.json");
            settings.replaceWithText ("old");
            chmod (settings.getFullPathName().toRawUTF8(), 0600);
            dotfiles.getChildFile ("link").deleteFile();
            makeLink (dotfiles.getChildFile ("link"), "Settings.json");
            return makeLink (target, relativeTarget);
        };
    };

    const Case cases[] = {
        { "a file anyone may read",       realFile (0644), true  },
        { "a file only its owner reads",  realFile (0600), true  },
        { "a file its group may read",    realFile (0640), true  },
        { "a file nobody may write",      realFile (0444), false },
        { "a link into another folder",   linkTo ("dotfiles/Settings.json"), true },
        { "a link to a link",             linkTo ("dotfiles/link"),          true },
        { "a link that leads nowhere",    [] (const juce::File& target) { return makeLink (target, "missing/Settings.json"); }, false },
        { "a link to a folder",           [] (const juce::File& target) { return makeLink (target, "dotfiles"); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = folder.getChildFile ("Settings.json");
        ASSERT_TRUE (c.arrange (target));
        // The link text, content and permissions are recorded before the write and compared after
        // it.
        const auto linkBefore = linkText (target);
        const auto contentBefore = target.loadFileAsString();
        const auto permissionsBefore = permissionsOf (target);

        EXPECT_EQ (StoredFiles::write (target, "new", 3), c.written);

        EXPECT_EQ (linkText (target), linkBefore) << "a link stays a link";
        // On refusal the content must be exactly what was there before, not partly written.
        EXPECT_EQ (target.loadFileAsString(), c.written ? juce::String ("new") : contentBefore);
        EXPECT_EQ (permissionsOf (target), permissionsBefore);

        for (const auto& name : StoredFiles::listFolder (folder, StoredFiles::EntryKind::files))
            EXPECT_FALSE (StoredFiles::isTemporaryName (name)) << "nothing left beside the target";

        for (const auto& name : StoredFiles::listFolder (dotfiles, StoredFiles::EntryKind::files))
            EXPECT_FALSE (StoredFiles::isTemporaryName (name)) << "nothing left beside the link's target";

        // unlink removes the target itself, whether file or link, so the next case arranges from
        // nothing; the read-only file can go because its folder is writable.
        ASSERT_EQ (unlink (target.getFullPathName().toRawUTF8()), 0);
    }
}
#endif

#if JUCE_WINDOWS
// The write fails on a read-only file or on one held open without delete sharing, and the old
// content must then stay whole with no temporary left. A hidden file that is replaced must stay
// hidden.
TEST_F (StoredFilesTest, ReplacingOnWindowsKeepsTheOldFileWholeWhenTheMoveFails)
{
    struct Case
    {
        const char* what;
        DWORD attributes;          // set on the old file
        // ~0u means no handle is opened for this case.
        DWORD shareMode;           // of a handle held open on the old file, or none (~0)
        bool written;
    };

    const Case cases[] = {
        { "a plain file",                           FILE_ATTRIBUTE_NORMAL,   ~0u,                                  true  },
        { "a hidden file stays hidden",             FILE_ATTRIBUTE_HIDDEN,   ~0u,                                  true  },
        { "a read-only file is refused",            FILE_ATTRIBUTE_READONLY, ~0u,                                  false },
        { "a file held open without delete sharing", FILE_ATTRIBUTE_NORMAL,  FILE_SHARE_READ | FILE_SHARE_WRITE,   false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = write ("Kick.xml", "old");
        const auto path = target.getFullPathName().toWideCharPointer();
        ASSERT_NE (SetFileAttributesW (path, c.attributes), 0);

        auto held = INVALID_HANDLE_VALUE;

        if (c.shareMode != ~0u)
        {
            // The handle shares reading and writing but not deletion, so replacing the file while
            // it is open is refused.
            held = CreateFileW (path, GENERIC_READ, c.shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE (held, INVALID_HANDLE_VALUE);
        }

        EXPECT_EQ (StoredFiles::write (target, "new content", 11), c.written);

        // The handle is closed before the file is read back and deleted.
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle (held);

        EXPECT_EQ (target.loadFileAsString(), c.written ? "new content" : "old");
        EXPECT_EQ (GetFileAttributesW (path) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                   c.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ (describeEverythingBelow (folder), juce::StringArray (juce::String ("Kick.xml = ") + (c.written ? "new content" : "old")))
            << "nothing left beside the target";

        // The attributes are cleared so a read-only file can be deleted before the next case.
        SetFileAttributesW (path, FILE_ATTRIBUTE_NORMAL);
        target.deleteFile();
    }
}
#endif
