#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/protocol/ExternalSection.h"
#include "runtime/interop/CallFrame.h"

namespace pardo::interop {

/// The result of an entry call that was refused or could not be made.
inline constexpr int16_t kNotCalled = 1;

/// An external's file: its description, read without loading it, and, once loaded, its entry. A module is loaded by
/// its absolute path and never unloaded, so its entry stays valid for the life of the process.
class ExternalModule {
public:
    /// Nothing when the file is no external: not a 64-bit shared object, or without a description.
    static std::optional<ExternalModule> describe(const std::filesystem::path& path);
    /// A library whose function a method calls by name: it has no description, and its entry is that function.
    static ExternalModule library(const std::filesystem::path& path, std::string exportName);

    const std::filesystem::path& path() const { return m_path; }
    const external::ExternalSection& section() const { return m_section; }
    /// The entry's export name: the first "*" row's, else the first row's own name.
    const std::string& entryName() const { return m_entryName; }
    /// The row number (from 1) of the "*" row; 0 when there is none.
    int entryRow() const { return m_entryRow; }

    /// Loads the file and finds the entry. False, with the reason in `error`, when either fails.
    bool loadDllFunction(std::string& error);
    bool isLoaded() const { return m_entry != nullptr; }
    void* entryAddress() const { return m_entry; }
    intptr_t handle() const { return m_handle; }

    /// Calls the entry with the frame pushed, in the six-argument form or, for a resident entry, the eight-argument
    /// one. Gives the entry's result, or kNotCalled when the module is not loaded or calls nest too deep. A fatal error
    /// that a service met is rethrown once the entry has returned; an exception that escapes the entry is caught.
    int16_t call(external::Message message, CallFrame& frame, uintptr_t& perEntry, bool resident = false,
                 void* block = nullptr);

private:
    explicit ExternalModule(std::filesystem::path path, external::ExternalSection section);

    std::filesystem::path m_path;
    external::ExternalSection m_section;
    std::string m_entryName;
    int m_entryRow = 0;
    void* m_entry = nullptr;
    intptr_t m_handle = 0;
};

/// The entry address of the most recent call, which field 201 gives; null again once the externals are unloaded.
void* lastEntryAddress();
void forgetLastEntryAddress();
/// The status word whose address resident entries receive; one sets it to take a window message.
uint32_t& residentStatusWord();

}  // namespace pardo::interop
