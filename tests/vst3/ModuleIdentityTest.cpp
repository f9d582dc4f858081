/*
 * Loads the built plug-in module once for the whole suite and checks, through the factory
 * interfaces of the VST3 SDK, what a host sees. The checks cover the exported functions, the
 * factory information, and the class list in its fixed order with byte-exact IDs. They also cover
 * refusal of bad indices, and the objects the factory creates for each class ID and interface.
 * Interfaces come back as Owned pointers that release their reference when they go out of scope.
 * This matches the rule that every successful queryInterface or createInstance hands over one
 * reference. The suite-level setup must run before SetUp, which fetches the factory each test
 * needs.
 */
#include "LoadedModule.h"
#include "vst3/IPluginCompatibility.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace Steinberg;

// The module's own declaration of the interface: a host's copy would be a different C++ type,
// which the undefined-behaviour sanitizer rejects across the module boundary. The tests ask for it
// by the published ID below, which the module answers only when its declaration carries that ID.
using CompatibilityInterface = quorvelle::IPluginCompatibility;

namespace
{
// The published ID the tests ask the compatibility object for. The module answers only when its
// own declaration of the interface carries this ID.
const TUID compatibilityInterfaceId = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
const TUID componentClassId = INLINE_UID (0xABCDEF01, 0x9182FAEB, 0x42726678, 0x5176726C);
const TUID controllerClassId = INLINE_UID (0xABCDEF01, 0x1234ABCD, 0x42726678, 0x5176726C);
const TUID compatibilityClassId = INLINE_UID (0xABCDEF01, 0xC0DEF00D, 0x42726678, 0x5176726C);

/** The ID as the SDK prints it: the four words in hexadecimal, whatever the byte order. */
std::string classIdText (const TUID id)
{
    // Casting through unsigned char first keeps a byte such as 0xAB from being sign-extended
    // before it is shifted into a word.
    const auto byte = [&] (int i) { return static_cast<unsigned> (static_cast<unsigned char> (id[i])); };
    const auto bigEndian = [&] (int i) { return byte (i) << 24 | byte (i + 1) << 16 | byte (i + 2) << 8 | byte (i + 3); };

#if COM_COMPATIBLE
    // In COM order the first four bytes are stored little-endian, and the next four as two
    // little-endian halves. For example, bytes 01 02 03 04 give the word 04030201.
    const auto word1 = byte (3) << 24 | byte (2) << 16 | byte (1) << 8 | byte (0);
    const auto word2 = byte (5) << 24 | byte (4) << 16 | byte (7) << 8 | byte (6);
#else
    const auto word1 = bigEndian (0);
    const auto word2 = bigEndian (4);
#endif

    // Four words of eight hex digits make 32 characters, plus the terminating null.
    char text[33];
    std::snprintf (text, sizeof (text), "%08X%08X%08X%08X", word1, word2, bigEndian (8), bigEndian (12));
    return text;
}

// Keeps only the low byte of each UTF-16 unit. That is enough because every compared text here is
// ASCII.
std::string narrow (const char16* text)
{
    std::string result;

    for (; *text != 0; ++text)
        result += static_cast<char> (*text);

    return result;
}

/** A stream that keeps what is written to it. */
class CollectingStream : public IBStream
{
public:
    std::string data;

    // The stream is passed only as IBStream, so it refuses every other interface and clears the
    // out pointer as COM rules require.
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }

    // The stream lives on the test's stack, so reference counting is a no-op and release never
    // deletes it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void*, int32, int32*) override { return kNotImplemented; }

    // Appends each write, so several writes of one answer join into the single string the tests
    // compare.
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        data.append (static_cast<const char*> (buffer), static_cast<size_t> (numBytes));

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64, int32, int64*) override { return kNotImplemented; }
    tresult PLUGIN_API tell (int64*) override { return kNotImplemented; }
};

// The deleter for Owned: it gives back the one reference the pointer holds instead of deleting the
// object.
struct ReleaseInterface
{
    void operator() (FUnknown* object) const { object->release(); }
};

template <typename Interface>
using Owned = std::unique_ptr<Interface, ReleaseInterface>;

// Returns null both for a null object and for an interface the object does not support. On success
// it owns the new reference that queryInterface added.
template <typename Interface>
Owned<Interface> query (FUnknown* object, const TUID interfaceId)
{
    void* result = nullptr;

    if (object == nullptr || object->queryInterface (interfaceId, &result) != kResultOk)
        return nullptr;

    return Owned<Interface> (static_cast<Interface*> (result));
}

// Returns null whenever createInstance reports anything but kResultOk, whatever it left in result.
template <typename Interface>
Owned<Interface> create (IPluginFactory& factory, const TUID classId, const TUID interfaceId)
{
    void* result = nullptr;

    if (factory.createInstance (classId, interfaceId, &result) != kResultOk)
        return nullptr;

    return Owned<Interface> (static_cast<Interface*> (result));
}

struct ExpectedClass
{
    const char* category;
    int32 flags;
    const char* subCategories;
    const char* idText;
};

// Listed in factory index order. The class-list test pairs entry i with class i, so reordering the
// classes in the module must reorder this table.
constexpr std::array<ExpectedClass, 3> expectedClasses { {
    { "Audio Module Class", 2, "Instrument|Drum", "ABCDEF019182FAEB427266785176726C" },
    { "Component Controller Class", 2, "Instrument|Drum", "ABCDEF011234ABCD427266785176726C" },
    { "Plugin Compatibility Class", 0, "", "ABCDEF01C0DEF00D427266785176726C" },
} };
} // namespace

class ModuleIdentity : public ::testing::Test
{
protected:
    // Loaded once per suite, so the module's entry and exit functions run once for all tests
    // instead of around each one.
    static void SetUpTestSuite() { module = new LoadedModule (QUORVELLE_MODULE_PATH); }

    static void TearDownTestSuite()
    {
        delete module;
        module = nullptr;
    }

    // Each test gets fresh factory references. An ASSERT failure here skips the test body, so the
    // bodies can use module, factory, factory2 and factory3 without null checks.
    void SetUp() override
    {
        ASSERT_TRUE (module->isOpen()) << "cannot load " << QUORVELLE_MODULE_PATH;
        // getFactory returns a new reference, which the Owned pointer takes over and releases when
        // the fixture ends.
        factory.reset (module->getFactory());
        ASSERT_NE (factory, nullptr);
        factory2 = query<IPluginFactory2> (factory.get(), IPluginFactory2_iid);
        ASSERT_NE (factory2, nullptr);
        factory3 = query<IPluginFactory3> (factory.get(), IPluginFactory3_iid);
        ASSERT_NE (factory3, nullptr);
    }

    static LoadedModule* module;
    Owned<IPluginFactory> factory;
    Owned<IPluginFactory2> factory2;
    Owned<IPluginFactory3> factory3;
};

LoadedModule* ModuleIdentity::module = nullptr;

TEST_F (ModuleIdentity, ExportsTheFactoryAndThePlatformsEntryFunctionsOnly)
{
    EXPECT_TRUE (module->exports ("GetPluginFactory"));
#if defined(_WIN32)
    EXPECT_TRUE (module->exports ("InitDll"));
    EXPECT_TRUE (module->exports ("ExitDll"));
#else
    EXPECT_TRUE (module->exports ("ModuleEntry"));
    EXPECT_TRUE (module->exports ("ModuleExit"));
#endif
    EXPECT_FALSE (module->exports ("quorvelleFrameworkPluginFactory"));
}

TEST_F (ModuleIdentity, FactoryInformationNamesTheMakerWithAnEmptyEmailAndUnicodeFlag)
{
    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);

    EXPECT_STREQ (info.vendor, "Brindle Fox Labs");
    EXPECT_STREQ (info.url, "https://brindlefoxlabs.example");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (ModuleIdentity, ListsTheComponentTheControllerAndTheCompatibilityClassInThatOrder)
{
    // Asserted first, so the loop below can index expectedClasses without going past its three
    // entries.
    ASSERT_EQ (factory->countClasses(), static_cast<int32> (expectedClasses.size()));

    for (int32 index = 0; index < factory->countClasses(); ++index)
    {
        SCOPED_TRACE ("class " + std::to_string (index));
        const auto& expected = expectedClasses[static_cast<size_t> (index)];

        PClassInfo2 info2;
        ASSERT_EQ (factory2->getClassInfo2 (index, &info2), kResultOk);
        EXPECT_EQ (classIdText (info2.cid), expected.idText);
        // 0x7FFFFFFF is the SDK's value for a class that may have any number of instances.
        EXPECT_EQ (info2.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ (info2.category, expected.category);
        EXPECT_STREQ (info2.name, "Quorvelle");
        EXPECT_EQ (info2.classFlags, static_cast<uint32> (expected.flags));
        EXPECT_STREQ (info2.subCategories, expected.subCategories);
        EXPECT_STREQ (info2.vendor, "Brindle Fox Labs");
        EXPECT_STREQ (info2.version, "1.0.4");
        EXPECT_STREQ (info2.sdkVersion, kVstVersionString);

        PClassInfo info;
        ASSERT_EQ (factory->getClassInfo (index, &info), kResultOk);
        // The three info structures must describe the same class at the same index. Their IDs are
        // compared byte for byte, not through the printed text.
        EXPECT_EQ (std::memcmp (info.cid, info2.cid, sizeof (TUID)), 0);
        EXPECT_EQ (info.cardinality, info2.cardinality);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Quorvelle");

        PClassInfoW infoW;
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &infoW), kResultOk);
        EXPECT_EQ (std::memcmp (infoW.cid, info2.cid, sizeof (TUID)), 0);
        EXPECT_EQ (infoW.cardinality, info2.cardinality);
        EXPECT_STREQ (infoW.category, expected.category);
        // The Unicode structure holds UTF-16 strings for name, vendor and versions, but plain char
        // for category and subcategories. That is why the checks mix EXPECT_STREQ and narrow.
        EXPECT_EQ (narrow (infoW.name), "Quorvelle");
        EXPECT_EQ (infoW.classFlags, info2.classFlags);
        EXPECT_STREQ (infoW.subCategories, expected.subCategories);
        EXPECT_EQ (narrow (infoW.vendor), "Brindle Fox Labs");
        EXPECT_EQ (narrow (infoW.version), "1.0.4");
        EXPECT_EQ (narrow (infoW.sdkVersion), kVstVersionString);
    }
}

TEST_F (ModuleIdentity, ClassIdsKeepTheSdksByteOrderOfThePlatform)
{
#if COM_COMPATIBLE
    // Windows: the first word little-endian, the second as two little-endian halves, the codes
    // in reading order.
    const unsigned char component[16] = { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA,
                                          0x42, 0x72, 0x66, 0x78, 0x51, 0x76, 0x72, 0x6C };
#else
    // The same ID as the first expected class, with each four-byte word stored most significant
    // byte first.
    const unsigned char component[16] = { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                          0x42, 0x72, 0x66, 0x78, 0x51, 0x76, 0x72, 0x6C };
#endif
    PClassInfo2 info;
    ASSERT_EQ (factory3->getClassInfo2 (0, &info), kResultOk);
    EXPECT_EQ (std::memcmp (info.cid, component, sizeof (component)), 0);
}

TEST_F (ModuleIdentity, RefusesClassIndicesOutsideTheList)
{
    // The range covers one below zero, exactly one past the last class (the count is 3), and far
    // past it.
    for (const int32 index : { -1, 3, 100 })
    {
        PClassInfo info;
        PClassInfo2 info2;
        PClassInfoW infoW;
        EXPECT_EQ (factory->getClassInfo (index, &info), kInvalidArgument) << index;
        EXPECT_EQ (factory3->getClassInfo2 (index, &info2), kInvalidArgument) << index;
        EXPECT_EQ (factory3->getClassInfoUnicode (index, &infoW), kInvalidArgument) << index;
    }

    // An index in range with a null output pointer must still be refused.
    EXPECT_EQ (factory3->getClassInfo2 (0, nullptr), kInvalidArgument);
}

TEST_F (ModuleIdentity, CompatibilityClassAnswersThatNoOlderClassIsReplaced)
{
    auto compatibility = create<CompatibilityInterface> (*factory, compatibilityClassId, compatibilityInterfaceId);
    ASSERT_NE (compatibility, nullptr);

    CollectingStream stream;
    // An empty JSON array.
    EXPECT_EQ (compatibility->getCompatibilityJSON (&stream), kResultOk);
    EXPECT_EQ (stream.data, "[]");

    EXPECT_EQ (compatibility->getCompatibilityJSON (nullptr), kInvalidArgument);
}

#if ! defined(_WIN32)
namespace
{
/** Sets or clears an environment variable for the life of the object. */
class ScopedVariable
{
public:
    // The old value is copied into a string before setenv or unsetenv runs, because those calls
    // can invalidate the pointer getenv returned.
    ScopedVariable (const char* variableName, const char* value) : name (variableName)
    {
        if (const auto* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedVariable()
    {
        // Restores the earlier value, or removes the variable if it had none.
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};
} // namespace

TEST_F (ModuleIdentity, CompatibilityQueryBuildsAProcessorAsForAHost)
{
    // A processor loads its settings when it is built and writes the settings file where there is
    // none: in an empty home folder the file shows that the query has built one.
    auto home = (std::filesystem::temp_directory_path() / "quorvelle-compatibility-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so home holds the real folder name
    // afterwards.
    ASSERT_NE (mkdtemp (home.data()), nullptr);
    const auto settingsFile = std::filesystem::path (home) / ".config" / "Brindle Fox Labs" / "Quorvelle" / "Settings.json";

    {
        const ScopedVariable homeFolder ("HOME", home.c_str());
        // With XDG_CONFIG_HOME unset, the settings path falls back to .config under HOME, which is
        // where settingsFile points.
        const ScopedVariable configFolder ("XDG_CONFIG_HOME", nullptr);

        auto compatibility = create<CompatibilityInterface> (*factory, compatibilityClassId, compatibilityInterfaceId);
        ASSERT_NE (compatibility, nullptr);
        EXPECT_FALSE (std::filesystem::exists (settingsFile)) << "creating the object builds nothing yet";

        CollectingStream stream;
        EXPECT_EQ (compatibility->getCompatibilityJSON (&stream), kResultOk);
    }

    // Checked after the inner scope, once the object has been released and both variables
    // restored.
    EXPECT_TRUE (std::filesystem::exists (settingsFile));
    std::filesystem::remove_all (home);
}
#endif

TEST_F (ModuleIdentity, CompatibilityObjectAnswersOnlyForItsOwnInterfaces)
{
    auto unknown = create<FUnknown> (*factory, compatibilityClassId, FUnknown_iid);
    ASSERT_NE (unknown, nullptr);
    EXPECT_NE (query<CompatibilityInterface> (unknown.get(), compatibilityInterfaceId), nullptr);
    EXPECT_EQ (query<Vst::IComponent> (unknown.get(), Vst::IComponent_iid), nullptr);

    // A non-null sentinel, so the test can see createInstance clearing the pointer when it fails.
    void* object = &object;
    EXPECT_EQ (factory->createInstance (compatibilityClassId, Vst::IComponent_iid, &object), kNoInterface);
    EXPECT_EQ (object, nullptr);
}

TEST_F (ModuleIdentity, HandsTheFrameworksClassesToTheFrameworkAndRefusesUnknownOnes)
{
    auto component = create<Vst::IComponent> (*factory, componentClassId, Vst::IComponent_iid);
    ASSERT_NE (component, nullptr);
    TUID controllerOfComponent {};
    EXPECT_EQ (component->getControllerClassId (controllerOfComponent), kResultOk);
    EXPECT_EQ (classIdText (controllerOfComponent), expectedClasses[1].idText);

    EXPECT_NE (create<Vst::IEditController> (*factory, controllerClassId, Vst::IEditController_iid), nullptr);

    // The same last two words as the module's own IDs, with different first words.
    const TUID unknownClassId = INLINE_UID (0x12345678, 0x9ABCDEF0, 0x42726678, 0x5176726C);
    void* object = &object;
    EXPECT_NE (factory->createInstance (unknownClassId, FUnknown_iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);
}

TEST_F (ModuleIdentity, EveryFetchOfTheFactoryServesTheSameClasses)
{
    // A second fetch during the same load must list the same IDs in the same order as the
    // fixture's factory.
    Owned<IPluginFactory> second (module->getFactory());
    ASSERT_NE (second, nullptr);
    ASSERT_EQ (second->countClasses(), factory->countClasses());

    for (int32 index = 0; index < factory->countClasses(); ++index)
    {
        PClassInfo first, other;
        ASSERT_EQ (factory->getClassInfo (index, &first), kResultOk);
        ASSERT_EQ (second->getClassInfo (index, &other), kResultOk);
        EXPECT_EQ (std::memcmp (first.cid, other.cid, sizeof (TUID)), 0);
    }
}
