#include "vst3/QuorvellePluginFactory.h"
#include "vst3/PluginCompatibility.h"

#include <pluginterfaces/vst/vsttypes.h>

#include <cstring>

using namespace Steinberg;

/** The framework's own factory entry point, kept internal (FrameworkVst3Client.cpp). */
extern "C" IPluginFactory* PLUGIN_API quorvelleFrameworkPluginFactory();

namespace
{
constexpr auto compatibilityCategory = "Plugin Compatibility Class";

template <typename Interface>
Interface* queryFrameworkInterface (IPluginFactory* factory, const TUID interfaceId)
{
    void* object = nullptr;

    if (factory != nullptr && factory->queryInterface (interfaceId, &object) == kResultOk)
        return static_cast<Interface*> (object);

    return nullptr;
}
} // namespace

QuorvellePluginFactory::QuorvellePluginFactory (IPluginFactory* frameworkFactory)
    : framework (frameworkFactory),
      framework2 (queryFrameworkInterface<IPluginFactory2> (frameworkFactory, IPluginFactory2_iid)),
      framework3 (queryFrameworkInterface<IPluginFactory3> (frameworkFactory, IPluginFactory3_iid))
{
}

QuorvellePluginFactory::~QuorvellePluginFactory()
{
    if (framework3 != nullptr)
        framework3->release();

    if (framework2 != nullptr)
        framework2->release();

    if (framework != nullptr)
        framework->release();
}

tresult PLUGIN_API QuorvellePluginFactory::queryInterface (const TUID queriedIid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;

    const auto offer = [&] (auto* face)
    {
        addRef();
        *object = face;
        return kResultOk;
    };

    if (FUnknownPrivate::iidEqual (queriedIid, IPluginFactory3_iid) && framework3 != nullptr)
        return offer (static_cast<IPluginFactory3*> (this));

    if (FUnknownPrivate::iidEqual (queriedIid, IPluginFactory2_iid) && framework2 != nullptr)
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

bool QuorvellePluginFactory::isFrameworkClass (int32 index)
{
    return index >= 0 && index < framework->countClasses();
}

bool QuorvellePluginFactory::isCompatibilityClass (int32 index)
{
    return index == framework->countClasses();
}

PClassInfo2 QuorvellePluginFactory::compatibilityClassInfo()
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

tresult PLUGIN_API QuorvellePluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;

    if (isFrameworkClass (index))
        return framework->getClassInfo (index, info);

    if (! isCompatibilityClass (index))
        return kInvalidArgument;

    const auto full = compatibilityClassInfo();
    *info = PClassInfo (full.cid, full.cardinality, full.category, full.name);
    return kResultOk;
}

tresult PLUGIN_API QuorvellePluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
    if (info == nullptr || framework2 == nullptr)
        return kInvalidArgument;

    if (isFrameworkClass (index))
        return framework2->getClassInfo2 (index, info);

    if (! isCompatibilityClass (index))
        return kInvalidArgument;

    *info = compatibilityClassInfo();
    return kResultOk;
}

tresult PLUGIN_API QuorvellePluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    if (info == nullptr || framework3 == nullptr)
        return kInvalidArgument;

    if (isFrameworkClass (index))
        return framework3->getClassInfoUnicode (index, info);

    if (! isCompatibilityClass (index))
        return kInvalidArgument;

    *info = PClassInfoW();
    info->fromAscii (compatibilityClassInfo());
    return kResultOk;
}

tresult PLUGIN_API QuorvellePluginFactory::createInstance (FIDString classId, FIDString interfaceId, void** object)
{
    if (classId == nullptr || interfaceId == nullptr || object == nullptr)
        return kInvalidArgument;

    if (! FUnknownPrivate::iidEqual (classId, PluginCompatibility::classId))
        return framework->createInstance (classId, interfaceId, object);

    auto* compatibility = new PluginCompatibility();
    TUID queried;
    std::memcpy (queried, interfaceId, sizeof (TUID));
    const auto result = compatibility->queryInterface (queried, object);
    compatibility->release();
    return result;
}

tresult PLUGIN_API QuorvellePluginFactory::setHostContext (FUnknown* context)
{
    if (framework3 == nullptr)
        return kNotImplemented;

    return framework3->setHostContext (context);
}

//==============================================================================
/** The module's factory entry point: a new layer over the framework's factory at each call; the
    framework keeps one factory for all of them. */
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    auto* frameworkFactory = quorvelleFrameworkPluginFactory();

    if (frameworkFactory == nullptr)
        return nullptr;

    return new QuorvellePluginFactory (frameworkFactory);
}
