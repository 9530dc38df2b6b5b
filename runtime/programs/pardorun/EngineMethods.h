#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "runtime/foundation/values/Value.h"

namespace pardo {

class LibraryFile;

// The method engine's side of the engine link, kept apart from the shell's headers: the engine's command lines and
// the program's command line share a name.

/// The method engine's answers to the layers below it (item names, calculation texts, evaluation, class
/// libraries), installed where no other object answers, for as long as it lives.
class EngineNameServices {
public:
    EngineNameServices();
    ~EngineNameServices();
    EngineNameServices(const EngineNameServices&) = delete;
    EngineNameServices& operator=(const EngineNameServices&) = delete;

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

/// Posts a new instance of the method at the head of the method queue; the values become its parameters 1 on.
void postMethodInstance(LibraryFile& library, int32_t classNumber, int32_t methodNumber,
                        std::span<const Value> parameters = {});
/// Whether the method queue holds an instance of a method of the library.
bool hasQueuedMethodsOf(const LibraryFile& library);
/// Deletes the queued instances of the library's methods that have not started.
void removeUnstartedMethodsOf(const LibraryFile& library);
/// The name of the method; empty when the class has none of that number.
std::string nameOfMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber);

}  // namespace pardo
