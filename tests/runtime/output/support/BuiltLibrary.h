#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace test {

/// Builds `text` with pardolib into NAME.lbs in the folder: the library's path, or the builder's errors in `errors`.
inline std::filesystem::path buildLibrary(std::string_view text, const std::filesystem::path& folder,
                                          std::string_view name, std::string& errors) {
    const auto source = folder / (std::string(name) + ".txt");
    const auto built = folder / (std::string(name) + ".lbs");
    std::ofstream(source, std::ios::binary) << text;
    const Outcome outcome = run({{installedPath("pardolib").string(), "build", source.string(), "-o", built.string()}});
    errors = outcome.exitCode == 0 ? std::string() : "pardolib: " + outcome.errors;
    return built;
}

}  // namespace test
