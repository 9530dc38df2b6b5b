#include "EngineMethods.h"

#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

void postMethodInstance(LibraryFile& library, int32_t classNumber, int32_t methodNumber) {
    methodQueue().postFront(std::make_unique<MethodInstance>(&library, classNumber, methodNumber));
}

namespace {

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
