// Copying classes into another library, as the library window does it.

#include <optional>
#include <string>

#include "runtime/library/Library.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ClassTransfer.h"
#include "runtime/library/windows/LibraryWindow.h"
#include "runtime/library/windows/LibraryWindowsCommon.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

using library_windows::kEveryClass;
using library_windows::kLongestClassName;

constexpr int16_t kCopiedOntoItself = 1573;
constexpr int16_t kNoClass = 230;

/// A name that no class of the library has, made from the given one, for a class that takes another's place.
std::string freeNameBeside(Library& library, const std::string& name) {
    for (int n = 1;; ++n) {
        // Letters, digits and "_" alone, so that the name also suits a file class.
        const std::string suffix = "_" + std::to_string(n);
        std::string candidate = name.substr(0, kLongestClassName - suffix.size()) + suffix;
        if (!library.findClass(candidate, kEveryClass)) return candidate;
    }
}

/// Makes a class of the source's kind under the name and copies the source into it; on failure nothing is left.
int16_t copyIntoNewClass(const ClassRef& source, LibraryClassKind kind, const std::string& name, Library& target,
                         ClassNumber& made) {
    ClassRef created{&target, 0};
    if (const int16_t error = doClassOperation(created, class_operation::kCreateBase + static_cast<int>(kind), name);
        error != 0)
        return error;
    if (const DataFileError error = copyClassAcross(source, created); error != DataFileError::None) {
        (void)doClassOperation(created, class_operation::kDeleteClosingWindows);
        return static_cast<int16_t>(error);
    }
    made = created.number;
    return 0;
}

/// What a copy meets in the target: the class of the name, or none; an error when it is the source itself.
struct Destination {
    LibraryClassKind kind = LibraryClassKind::None;
    std::optional<Library::ListedClass> existing;
    int16_t refused = 0;
};

Destination destinationOf(const ClassRef& source, const std::string& name, Library& target) {
    Destination destination;
    const auto kind = source.library->classKind(source.number);
    if (!kind) {
        destination.refused = kNoClass;
        return destination;
    }
    destination.kind = *kind;
    destination.existing = target.findClass(name, kEveryClass);
    if (destination.existing && source.library == &target && source.number == destination.existing->number) {
        alertMessage(kCopiedOntoItself);
        destination.refused = class_operation_error::kShown;
    }
    return destination;
}

/// The replacement is whole before the class it replaces goes.
int16_t replaceExisting(const ClassRef& source, const Destination& destination, const std::string& name,
                        Library& target) {
    ClassNumber made = 0;
    if (!destination.existing) return copyIntoNewClass(source, destination.kind, name, target, made);
    if (const int16_t error = copyIntoNewClass(source, destination.kind, freeNameBeside(target, name), target, made);
        error != 0)
        return error;
    ClassRef old{&target, destination.existing->number};
    if (const int16_t error = doClassOperation(old, class_operation::kDeleteClosingWindows); error != 0) {
        ClassRef spare{&target, made};
        (void)doClassOperation(spare, class_operation::kDeleteClosingWindows);
        return error;
    }
    ClassRef replacement{&target, made};
    return doClassOperation(replacement, class_operation::kRename, name);
}

}  // namespace

int16_t replaceClassInLibrary(const ClassRef& source, const std::string& name, Library& target) {
    const Destination destination = destinationOf(source, name, target);
    if (destination.refused != 0) return destination.refused;
    return replaceExisting(source, destination, name, target);
}

int16_t copyClassToLibrary(const ClassRef& source, const std::string& name, Library& target) {
    const Destination destination = destinationOf(source, name, target);
    if (destination.refused != 0) return destination.refused;
    if (destination.existing && destination.existing->kind == destination.kind)
        return static_cast<int16_t>(copyClassAcross(source, {&target, destination.existing->number}));
    return replaceExisting(source, destination, name, target);
}

}  // namespace pardo
