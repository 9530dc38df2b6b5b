#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dams/protocol/DamProtocol.h"

namespace pardo::sql {

/// Where a module's file was found: the folder ("" for the current one, else ending in "/") and the file's name.
struct DamFileLocation {
    std::string folder;
    std::string fileName;

    std::filesystem::path path() const;
};

/// The module's file for a logon name: the name upper-cased, ".so" for a missing or ".DLL" extension, looked for as
/// given and then in the externals' folder, in any letter case. Nothing when neither holds it.
std::optional<DamFileLocation> locateDamFile(std::string_view name, const std::filesystem::path& externals);

/// Whether the file is a shared object of this machine; anything else counts as the old 16-bit kind.
bool isNativeModule(const std::filesystem::path& path);

/// One loaded module. Sessions that name the same module share it and its session record. A module that was
/// loaded stays mapped for the life of the process, so that an address it handed out never dangles.
class DamModule {
public:
    enum class LoadResult { Loaded = 1, Failed = 2 };

    /// The file flag of a module in the old 16-bit format.
    static constexpr uint16_t kSixteenBitFile = 1;

    explicit DamModule(std::string name) : m_name(std::move(name)) {}

    LoadResult load(const std::filesystem::path& externals);
    /// Forgets the module; it stays loaded.
    void unload();

    const std::string& name() const { return m_name; }
    const DamFileLocation& location() const { return m_location; }
    DamEntry entry() const { return m_entry; }
    uint16_t fileFlags() const { return m_fileFlags; }

    /// The module's own session record, which op 21 gives and op 22 frees.
    void* damSession = nullptr;
    /// 0 until op 24 answers.
    int16_t level = 0;

private:
    std::string m_name;
    DamFileLocation m_location;
    DamEntry m_entry = nullptr;
    uint16_t m_fileFlags = 0;
};

}  // namespace pardo::sql
