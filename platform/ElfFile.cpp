#include "platform/ElfFile.h"

#include <elf.h>

#include <cstring>
#include <system_error>

#include "platform/File.h"

namespace platform {
namespace {

/// Shorter than `size` at the end of the file.
std::string readBytes(const File& file, uint64_t offset, size_t size) {
    std::string bytes(size, '\0');
    bytes.resize(file.readAt(offset, {reinterpret_cast<MutableBytes::pointer>(bytes.data()), size}));
    return bytes;
}

/// What the file lacks of the structure is zero.
template <class Structure>
Structure readStructure(const File& file, uint64_t offset) {
    const std::string bytes = readBytes(file, offset, sizeof(Structure));
    Structure structure{};
    std::memcpy(&structure, bytes.data(), bytes.size());
    return structure;
}

std::optional<Elf64_Shdr> findSection(const File& file, std::string_view name) {
    const auto header = readStructure<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    const auto sectionAt = [&](uint64_t index) {
        return readStructure<Elf64_Shdr>(file, header.e_shoff + index * header.e_shentsize);
    };
    const uint64_t names = sectionAt(header.e_shstrndx).sh_offset;
    const std::string wanted = std::string(name) + '\0';
    for (uint64_t index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr section = sectionAt(index);
        if (readBytes(file, names + section.sh_name, wanted.size()) == wanted) return section;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readElfSection(const std::filesystem::path& path, std::string_view name, size_t size) {
    try {
        const File file(path, File::Access::Read);
        const auto section = findSection(file, name);
        if (!section || section->sh_size < size) return std::nullopt;
        std::string bytes = readBytes(file, section->sh_offset, size);
        return bytes.size() == size ? std::optional(std::move(bytes)) : std::nullopt;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::optional<std::string> readWholeElfSection(const std::filesystem::path& path, std::string_view name, size_t limit) {
    try {
        const File file(path, File::Access::Read);
        const auto section = findSection(file, name);
        if (!section || section->sh_size > limit) return std::nullopt;
        std::string bytes = readBytes(file, section->sh_offset, section->sh_size);
        return bytes.size() == section->sh_size ? std::optional(std::move(bytes)) : std::nullopt;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace platform
