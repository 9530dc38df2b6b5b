#pragma once

#include <filesystem>
#include <memory>

namespace pardo::debugger_test {

/// An application object whose mode flag holds the method queue, as the runtime's shell host has it. It is made
/// apart from the method engine's headers, whose command line shares a name with the application's.
class TestApplication {
public:
    explicit TestApplication(const std::filesystem::path& home);
    ~TestApplication();
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

    bool modeFlag() const;
    void setModeFlag(bool on);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace pardo::debugger_test
