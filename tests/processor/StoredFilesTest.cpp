#include "FileFixtures.h"
#include "processor/StoredFiles.h"

#include <gtest/gtest.h>

namespace
{
    struct StoredFilesTest : ::testing::Test
    {
        const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("quorvelle-files-" + juce::Uuid().toDashedString()) };

        StoredFilesTest()   { folder.createDirectory(); }
        ~StoredFilesTest() override { folder.deleteRecursively(); }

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
    constexpr std::size_t bound = 16;
    const auto regular = write ("regular.xml", "sixteen bytes ok");
    write ("empty.xml", {});
    write ("large.xml", "seventeen bytes!!");
    folder.getChildFile ("folder.xml").createDirectory();

    struct Case { const char* name; bool readable; };
    std::vector<Case> cases {
        { "regular.xml", true }, { "empty.xml", true },
        { "missing.xml", false }, { "folder.xml", false }, { "large.xml", false },
    };

   #if ! JUCE_WINDOWS
    // Windows lets only privileged users make symbolic links (and the framework's MinGW build
    // makes none), and has neither FIFOs nor /dev/zero.
    ASSERT_TRUE (regular.createSymbolicLink (folder.getChildFile ("link.xml"), false));
    cases.push_back ({ "link.xml", true });

    // Neither may make the read wait or run on for ever.
    ASSERT_TRUE (makeFifo (folder.getChildFile ("pipe.xml")));
    ASSERT_TRUE (makeLinkToDevZero (folder.getChildFile ("zero.xml")));
    cases.push_back ({ "pipe.xml", false });
    cases.push_back ({ "zero.xml", false });
   #endif

    for (const auto& c : cases)
    {
        juce::MemoryBlock content ("left over", 9);
        const auto file = folder.getChildFile (c.name);

        EXPECT_EQ (StoredFiles::read (file, bound, content), c.readable) << c.name;

        if (c.readable && file.getSize() > 0)
            EXPECT_EQ (content.toString(), "sixteen bytes ok") << c.name;
        else
            EXPECT_EQ (content.getSize(), 0u) << c.name;
    }
}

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

        ASSERT_TRUE (StoredFiles::write (target, nullptr, 0));
        EXPECT_TRUE (target.existsAsFile());
        EXPECT_EQ (target.getSize(), 0);

        EXPECT_EQ (describeEverythingBelow (folder), juce::StringArray (name + " = "));
        target.deleteFile();
    }
}
