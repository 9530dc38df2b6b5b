#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The first `size` bytes of a section of a program or library file, which is read and not loaded. Nothing when the
/// file cannot be read, is no 64-bit ELF file or has no such section of that size.
std::optional<std::string> readElfSection(const std::filesystem::path& path, std::string_view name, size_t size);
/// The whole section; nothing as above, or when it is larger than `limit`.
std::optional<std::string> readWholeElfSection(const std::filesystem::path& path, std::string_view name, size_t limit);

}  // namespace platform
