#include "runtime/notation/NotationHost.h"

#include <algorithm>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/library/views/ClassOperationHost.h"

namespace pardo::paths {

std::vector<Library*> NotationHost::openLibraries() {
    return applicationLayer().openLibraries();
}

bool NotationHost::isOpenLibrary(const Library* library) {
    if (!library) return false;
    const std::vector<Library*> open = openLibraries();
    return std::ranges::find(open, library) != open.end();
}

std::string NotationHost::libraryName(const Library* library) {
    return applicationLayer().libraryName(library);
}

Library* NotationHost::currentLibrary() {
    return applicationLayer().defaultLibrary();
}

void NotationHost::setCurrentLibrary(Library& library) {
    classOperationHost().makeCurrentLibrary(library);
}

}  // namespace pardo::paths
