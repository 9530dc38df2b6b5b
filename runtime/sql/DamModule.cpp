/*
 * Finds the shared object behind a module name, checks that this process can load it and obtains
 * its entry point. The name is first brought to one spelling, then searched for in its own folder
 * and in the externals' folder; load checks the file's ELF header before handing it to the dynamic
 * loader. A module has an entry only after a successful load, and unload forgets it without
 * unmapping the file.
 */
#include "runtime/sql/DamModule.h"

#include <dlfcn.h>
#include <elf.h>

#include <fstream>
#include <system_error>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Windows1252.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

constexpr std::string_view kOldExtension = ".DLL";
constexpr std::string_view kExtension = ".so";
constexpr char kEntryName[] = "sqlmain";

#if defined(__x86_64__)
constexpr uint16_t kThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kThisMachine = EM_AARCH64;
#else
#error "the machine code of this processor is not named"
#endif

/// The file name with the extension of this system in place of the old one, in upper case like every module name;
/// a folder before it stays as it was given.
std::filesystem::path fileNameFor(std::string_view name) {
    const std::filesystem::path given(toUtf8(name));
    std::string file = upperCopy(fromUtf8(given.filename().string()));
    // Cuts from the old extension to the end, so "dam.dll" becomes "DAM" and then "DAM.so". A
    // given ".so" is upper case by now and is removed below, or the result would be "DAM.SO.so".
    const size_t old = file.find(kOldExtension);
    if (old != std::string::npos) file.erase(old);
    const std::string extension = upperCopy(kExtension);
    if (file.ends_with(extension)) file.erase(file.size() - extension.size());
    return given.parent_path() / toUtf8(file + std::string(kExtension));
}

/// The entry of the folder whose name equals `file` without regard to case.
std::optional<std::string> findInFolder(const std::filesystem::path& folder, const std::string& file) {
    std::error_code error;
    if (std::filesystem::is_regular_file(folder / toUtf8(file), error)) return file;
    // A folder that cannot be opened yields no entries, hence nothing. When several files differ
    // only in case, the one the system happens to list first wins.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string candidate = fromUtf8(entry.path().filename().string());
        if (sameText(candidate, file, true) && entry.is_regular_file(error)) return candidate;
    }
    return std::nullopt;
}

std::string folderText(const std::filesystem::path& folder) {
    std::string text = fromUtf8(folder.string());
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}

}  // namespace

std::filesystem::path DamFileLocation::path() const {
    // Being absolute, the path contains a slash, so dlopen opens this very file; a bare name would
    // be searched for in the system's library folders.
    return std::filesystem::absolute(std::filesystem::path(toUtf8(folder)) / toUtf8(fileName));
}

std::optional<DamFileLocation> locateDamFile(std::string_view name, const std::filesystem::path& externals) {
    const std::filesystem::path given = fileNameFor(name);
    const std::filesystem::path givenFolder = given.has_parent_path() ? given.parent_path() : ".";
    if (auto file = findInFolder(givenFolder, fromUtf8(given.filename().string())))
        return DamFileLocation{given.has_parent_path() ? folderText(givenFolder) : "", *file};
    // Only the file name is carried over: "sub/dam" is looked for here as "DAM.so" directly in the
    // externals' folder.
    if (auto file = findInFolder(externals, fromUtf8(given.filename().string())))
        return DamFileLocation{folderText(externals), *file};
    return std::nullopt;
}

bool isNativeModule(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    // A file shorter than the header fails the read and counts as not native.
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
    return std::string_view(reinterpret_cast<const char*>(header.e_ident), SELFMAG) == ELFMAG &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_type == ET_DYN && header.e_machine == kThisMachine;
}

DamModule::LoadResult DamModule::load(const std::filesystem::path& externals) {
    const std::optional<DamFileLocation> location = locateDamFile(m_name, externals);
    if (!location) return LoadResult::Failed;
    m_location = *location;
    const std::filesystem::path path = m_location.path();
    if (!isNativeModule(path)) {
        m_fileFlags |= kSixteenBitFile;
        return LoadResult::Failed;
    }
    // RTLD_NOW makes a module with unresolved symbols fail here and not at some later call.
    // RTLD_LOCAL keeps its symbols out of the global scope, which matters as each module exports
    // the same entry name.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return LoadResult::Failed;
    m_entry = reinterpret_cast<DamEntry>(dlsym(handle, kEntryName));
    if (!m_entry) {
        dlclose(handle);
        return LoadResult::Failed;
    }
    return LoadResult::Loaded;
}

// The session record is dropped, not freed, so it must have been freed before this call. Name,
// location and file flags stay.
void DamModule::unload() {
    m_entry = nullptr;
    damSession = nullptr;
    level = 0;
}

}  // namespace pardo::sql
