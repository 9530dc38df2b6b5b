#include "EngineMethods.h"

#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

void postMethodInstance(LibraryFile& library, int32_t classNumber, int32_t methodNumber) {
    methodQueue().postFront(std::make_unique<MethodInstance>(&library, classNumber, methodNumber));
}

std::string nameOfMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber) {
    MethodList methods(library, classNumber);
    methods.selectRow(methodNumber);
    return methods.getRowNameText();
}

}  // namespace pardo
