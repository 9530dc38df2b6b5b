/*
 * Posts method instances at the head of the method queue, finds and removes the queued ones of a
 * library, and looks up a method's name. The queue can hold events of other kinds too, so both
 * walks pass each event through instanceOf(), which filters by kind and by library. The engine
 * services built by EngineNameServices live as long as it does.
 */
#include "EngineMethods.h"

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

struct EngineNameServices::Services {
    MethodEngineServices engine{dataClient()};
};

EngineNameServices::EngineNameServices() : m_services(std::make_unique<Services>()) {}

EngineNameServices::~EngineNameServices() = default;

void postMethodInstance(LibraryFile& library, int32_t classNumber, int32_t methodNumber,
                        std::span<const Value> parameters) {
    auto instance = std::make_unique<MethodInstance>(&library, classNumber, methodNumber);
    if (!parameters.empty()) instance->setParameters(parameters);
    methodQueue().postFront(std::move(instance));
}

namespace {

// Null for an event that is no method instance and for an instance of another library; libraries
// are compared by address.
const MethodInstance* instanceOf(const Event* event, const LibraryFile& library) {
    if (!MethodInstance::isMethodInstance(event)) return nullptr;
    const auto* instance = static_cast<const MethodInstance*>(event);
    return instance->library() == &library ? instance : nullptr;
}

}  // namespace

bool hasQueuedMethodsOf(const LibraryFile& library) {
    for (const Event* event = methodQueue().first(); event; event = event->next())
        if (instanceOf(event, library)) return true;
    return false;
}

void removeUnstartedMethodsOf(const LibraryFile& library) {
    for (Event* event = methodQueue().first(); event;) {
        // The successor is read before the removal, since the event's own link cannot be relied on
        // once remove() has taken it out.
        Event* following = event->next();
        if (const MethodInstance* instance = instanceOf(event, library); instance && !instance->started())
            (void)methodQueue().remove(*event);
        event = following;
    }
}

std::string nameOfMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber) {
    MethodList methods(library, classNumber);
    methods.selectRow(methodNumber);
    return methods.getRowNameText();
}

}  // namespace pardo
