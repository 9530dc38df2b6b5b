/*
 * Answers the host's default questions by passing them to the application layer, and hands a
 * change of current library to the class operation host. The two open checks compare pointers with
 * a list fetched anew at each call, so an object that has been closed is not touched to find that
 * out. They go through the virtual list methods, so an override of a list changes its check too.
 */
#include "runtime/notation/NotationHost.h"

#include <algorithm>

#include <filesystem>

#include "runtime/datafiles/client/DataFileHandle.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/maintenance/SegmentMaintenance.h"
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

std::vector<DataFileHandle*> NotationHost::openDataFiles() {
    if (std::vector<DataFileHandle*> open = applicationLayer().openDataFiles(); !open.empty()) return open;
    // An application layer that lists none may still have a current one.
    DataFileHandle* current = applicationLayer().currentDataFile();
    return current ? std::vector<DataFileHandle*>{current} : std::vector<DataFileHandle*>{};
}

bool NotationHost::isOpenDataFile(const DataFileHandle* file) {
    if (!file) return false;
    const std::vector<DataFileHandle*> open = openDataFiles();
    return std::ranges::find(open, file) != open.end();
}

std::string NotationHost::dataFileName(const DataFileHandle& file) {
    constexpr uint16_t kFirstSegment = 1;
    // Only the last extension goes: a first segment "stock/parts.v2.dat" gives the name
    // "parts.v2".
    return std::filesystem::path(segmentFileName(file.dataFile(), kFirstSegment, false)).stem().string();
}

DataFileHandle* NotationHost::currentDataFile() {
    return applicationLayer().currentDataFile();
}

}  // namespace pardo::paths
