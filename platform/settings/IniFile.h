#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace platform {

/// The content of an INI file: section names in brackets, lines of "key=value", and comment lines that begin with
/// ";" or "#". Names are case-insensitive and the first of two equal keys counts. Blanks around a value are dropped,
/// and then one pair of quotes. An edit keeps every line that it does not change. Failures are std::system_error.
class IniFile {
public:
    using SectionTest = std::function<bool(std::string_view section)>;

    /// A missing file is an empty one.
    static IniFile load(const std::filesystem::path& path);

    /// Loads, changes and replaces the file in one step for all threads and processes. A write-protected file is
    /// refused; see replaceFile for `readers`.
    static void edit(const std::filesystem::path& path, File::Readers readers,
                     const std::function<void(IniFile&)>& change);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(const SectionTest& matches) const;

    /// Throws for a name or a value that could not be read back, such as one with a line break.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    void removeSections(const SectionTest& matches);

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;  ///< Beginning with the one that names it.
    };

    explicit IniFile(std::string_view text);
    std::string text() const;

    std::vector<std::string> m_preamble;
    std::vector<Section> m_sections;
};

}  // namespace platform
