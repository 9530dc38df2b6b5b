#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace test {

// The method engine's side of the tests, kept apart from the files that see the program's command line: the engine's
// command lines share its name.

/// The method engine's services for the life of a test.
class MethodEngine {
public:
    MethodEngine();
    ~MethodEngine();
    MethodEngine(const MethodEngine&) = delete;
    MethodEngine& operator=(const MethodEngine&) = delete;

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

/// Writes a new library at the path with the classes of the library text.
void writeLibrary(const std::string& path, std::string_view text);

}  // namespace test
