#pragma once

#include <cstdint>
#include <string>

namespace pardo {

class LibraryFile;

// The method engine's side of the engine link, kept apart from the shell's headers: the engine's command lines and
// the program's command line share a name.

/// Posts a new instance of the method at the head of the method queue.
void postMethodInstance(LibraryFile& library, int32_t classNumber, int32_t methodNumber);
/// Whether the method queue holds an instance of a method of the library.
bool hasQueuedMethodsOf(const LibraryFile& library);
/// Deletes the queued instances of the library's methods that have not started.
void removeUnstartedMethodsOf(const LibraryFile& library);
/// The name of the method; empty when the class has none of that number.
std::string nameOfMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber);

}  // namespace pardo
