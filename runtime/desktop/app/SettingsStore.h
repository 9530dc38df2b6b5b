#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/text/Resources.h"

namespace pardo {

/// The product's name, which titles the main window and names its settings.
inline constexpr TextId kProductText{1};

/// The runtime's settings in the user's registry, under a key of the product, its major version and the program's
/// folder: "Software\ZARNO\<text 1> V<digit>\<folder with "." for each separator>\<section>". Values are texts.
class SettingsStore {
public:
    static constexpr std::string_view kGeneralSection = "General";

    explicit SettingsStore(const std::filesystem::path& programFolder);

    /// Empty when the key or the value is missing or cannot be read.
    std::string read(std::string_view section, std::string_view key, bool withFolder = true) const;
    /// False when the value cannot be written; nothing changes then.
    bool write(std::string_view section, std::string_view key, std::string_view value, bool withFolder = true) const;
    /// The yes/no value named by a resource text in the general section: yes when it reads as a number other than 0.
    bool readFlag(TextId key) const;

    std::string keyPath(std::string_view section, bool withFolder) const;

private:
    std::string m_productKey;
    std::string m_folderPart;
};

/// The major version digit of the runtime, '0' when its version text does not begin with one.
char majorVersionDigit();

}  // namespace pardo
