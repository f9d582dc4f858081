/*
 * Builds the module's exported factory as a layer over the framework's. Factory information, the
 * class count and the host context pass through to the framework, and one extra class index is
 * appended for the compatibility class. createInstance makes that class and the checked component
 * itself and forwards every other class ID. GetPluginFactory takes the framework factory's
 * IPluginFactory3 interface and hands that reference to the layer, which releases it on
 * destruction. Until setHostContext is called, host stays null, and components made before then
 * receive null.
 */
#include "vst3/QuorvellePluginFactory.h"
#include "vst3/FrameworkVst3Client.h"
#include "vst3/PluginCompatibility.h"

#include <pluginterfaces/vst/vsttypes.h>

#include <cstring>

using namespace Steinberg;

/** The framework's own factory entry point, kept internal (FrameworkVst3Client.cpp). */
extern "C" IPluginFactory* PLUGIN_API quorvelleFrameworkPluginFactory();

namespace
{
constexpr auto compatibilityCategory = "Plugin Compatibility Class";

// The class flags are zero and the subcategories empty; the vendor, version and SDK version
// strings fill the remaining fields.
PClassInfo2 compatibilityClassInfo()
{
    return PClassInfo2 (PluginCompatibility::classId,
                        PClassInfo::kManyInstances,
                        compatibilityCategory,
                        JucePlugin_Name,
                        0,
                        "",
                        JucePlugin_Manufacturer,
                        JucePlugin_VersionString,
                        kVstVersionString);
}

void fillCompatibilityClassInfo (PClassInfo& info)
{
    const auto full = compatibilityClassInfo();
    // The oldest kind of record keeps only the ID, cardinality, category and name of the full
    // record.
    info = PClassInfo (full.cid, full.cardinality, full.category, full.name);
}

void fillCompatibilityClassInfo (PClassInfo2& info)
{
    info = compatibilityClassInfo();
}

void fillCompatibilityClassInfo (PClassInfoW& info)
{
    info = PClassInfoW();
    // The record is reset, then the ASCII record is converted into the UTF-16 fields.
    info.fromAscii (compatibilityClassInfo());
}

/** Class information of any of the three kinds: the framework answers for its own classes, the
    compatibility class comes after them, and any other index is refused. */
template <typename Info, typename Interface>
tresult answerClassInfo (IPluginFactory3& framework,
                         tresult (PLUGIN_API Interface::*frameworkAnswer) (int32, Info*),
                         int32 index,
                         Info* info)
{
    if (info == nullptr)
        return kInvalidArgument;

    // When the framework counts two classes, indices 0 and 1 go to the framework, 2 is the
    // compatibility class, and -1 or 3 return kInvalidArgument.
    const auto numFrameworkClasses = framework.countClasses();

    if (index >= 0 && index < numFrameworkClasses)
        return (framework.*frameworkAnswer) (index, info);

    if (index != numFrameworkClasses)
        return kInvalidArgument;

    fillCompatibilityClassInfo (*info);
    return kResultOk;
}
} // namespace

QuorvellePluginFactory::QuorvellePluginFactory (IPluginFactory3* frameworkFactory)
    : framework (frameworkFactory)
{
}

QuorvellePluginFactory::~QuorvellePluginFactory()
{
    // Drops the reference taken over from GetPluginFactory.
    framework->release();
}

tresult PLUGIN_API QuorvellePluginFactory::queryInterface (const TUID queriedIid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;

    // Each successful answer adds a reference for the caller, whichever interface view it
    // receives.
    const auto offer = [&] (auto* face)
    {
        addRef();
        *object = face;
        return kResultOk;
    };

    if (FUnknownPrivate::iidEqual (queriedIid, IPluginFactory3_iid))
        return offer (static_cast<IPluginFactory3*> (this));

    if (FUnknownPrivate::iidEqual (queriedIid, IPluginFactory2_iid))
        return offer (static_cast<IPluginFactory2*> (this));

    if (FUnknownPrivate::iidEqual (queriedIid, IPluginFactory_iid)
        || FUnknownPrivate::iidEqual (queriedIid, FUnknown_iid))
        return offer (static_cast<IPluginFactory*> (this));

    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API QuorvellePluginFactory::addRef()
{
    return ++referenceCount;
}

uint32 PLUGIN_API QuorvellePluginFactory::release()
{
    const auto remaining = --referenceCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

tresult PLUGIN_API QuorvellePluginFactory::getFactoryInfo (PFactoryInfo* info)
{
    return framework->getFactoryInfo (info);
}

int32 PLUGIN_API QuorvellePluginFactory::countClasses()
{
    return framework->countClasses() + 1;
}

tresult PLUGIN_API QuorvellePluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
    return answerClassInfo (*framework, &IPluginFactory::getClassInfo, index, info);
}

tresult PLUGIN_API QuorvellePluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
    return answerClassInfo (*framework, &IPluginFactory2::getClassInfo2, index, info);
}

tresult PLUGIN_API QuorvellePluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    return answerClassInfo (*framework, &IPluginFactory3::getClassInfoUnicode, index, info);
}

tresult PLUGIN_API QuorvellePluginFactory::createInstance (FIDString classId, FIDString interfaceId, void** object)
{
    if (classId == nullptr || interfaceId == nullptr || object == nullptr)
        return kInvalidArgument;

    FUnknown* created = nullptr;

    // Only these two classes are created here; every other ID goes to the framework's factory with
    // the caller's arguments unchanged.
    if (FUnknownPrivate::iidEqual (classId, PluginCompatibility::classId))
        created = new PluginCompatibility();
    else if (FrameworkVst3Client::isComponentClass (classId))
        created = FrameworkVst3Client::createComponent (host);
    else
        return framework->createInstance (classId, interfaceId, object);

    // FIDString is a plain char pointer, so the interface ID is copied into a TUID for
    // queryInterface.
    TUID queried;
    std::memcpy (queried, interfaceId, sizeof (TUID));
    const auto result = created->queryInterface (queried, object);
    // Both creators return one reference and queryInterface adds the caller's. Releasing the
    // creation reference therefore leaves only the caller's, or deletes the object when the
    // interface is not supported.
    created->release();
    return result;
}

tresult PLUGIN_API QuorvellePluginFactory::setHostContext (FUnknown* context)
{
    // FUnknownPtr queries the context for IHostApplication, so a context without it leaves host
    // null.
    host = FUnknownPtr<Vst::IHostApplication> (context);
    return framework->setHostContext (context);
}

//==============================================================================
/** The module's factory entry point: a new layer over the framework's factory at each call; the
    framework keeps one factory for all of them, and it implements every version of the factory
    interface, so the layer holds it as the newest. */
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // This reference is released as soon as the IPluginFactory3 query has taken its own.
    auto* frameworkFactory = quorvelleFrameworkPluginFactory();
    void* framework3 = nullptr;
    const auto answer = frameworkFactory->queryInterface (IPluginFactory3_iid, &framework3);
    frameworkFactory->release();

    // Without IPluginFactory3 the module offers no factory at all.
    if (answer != kResultOk)
        return nullptr;

    // The queried reference passes to the layer, which releases it in its destructor.
    return new QuorvellePluginFactory (static_cast<IPluginFactory3*> (framework3));
}
