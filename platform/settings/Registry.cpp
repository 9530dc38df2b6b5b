#include "platform/settings/Registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "platform/Ascii.h"
#include "platform/Path.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/UserFolders.h"

// A root is an INI file with one section for each key that holds values. Bytes that have a meaning in that syntax
// are written as "%" and two hexadecimal digits.
namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kKeySeparator = '\\';
constexpr char kEscape = '%';
constexpr std::string_view kSpecialInNames = "%=[];#";
constexpr std::string_view kSpecialInValues = "%";

std::string escape(std::string_view text, std::string_view special) {
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        const bool outerBlank = byte == ' ' && (i == 0 || i + 1 == text.size());
        if (byte < ' ' || outerBlank || special.find(text[i]) != special.npos)
            escaped += fmt::format("{}{:02X}", kEscape, byte);
        else
            escaped += text[i];
    }
    return escaped;
}

std::string unescape(std::string_view text) {
    constexpr int kHexadecimal = 16;
    constexpr size_t kDigits = 2;
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view digits = text.substr(i + 1, kDigits);
        uint8_t byte = 0;
        const bool escaped = text[i] == kEscape && digits.size() == kDigits &&
                             std::from_chars(digits.begin(), digits.end(), byte, kHexadecimal).ptr == digits.end();
        plain += escaped ? static_cast<char>(byte) : text[i];
        if (escaped) i += kDigits;
    }
    return plain;
}

std::string sectionOf(std::string_view keyPath) {
    std::string path;
    for (const char c : keyPath) {
        if (c != kKeySeparator || !(path.empty() || path.ends_with(kKeySeparator))) path += c;
    }
    if (path.ends_with(kKeySeparator)) path.pop_back();
    return escape(path, kSpecialInNames);
}

IniFile::SectionTest isAtOrBelow(std::string_view keyPath) {
    return [key = sectionOf(keyPath)](std::string_view section) {
        return key.empty() || ascii::equalsNoCase(section, key) ||
               ascii::startsWithNoCase(section, key + kKeySeparator);
    };
}

fs::path registryFolder() {
    const auto home = homeFolder();
    return (home ? *home : userFolder(UserFolder::Config) / "quelvane") / "registry";
}

const char* rootFile(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::CurrentUser: return "user.ini";
        case RegistryRoot::LocalMachine: return "machine.ini";
        case RegistryRoot::ClassesRoot: return "classes.ini";
        case RegistryRoot::Users: return "users.ini";
        case RegistryRoot::CurrentConfig: return "config.ini";
    }
    return "user.ini";
}

}  // namespace

Registry::Registry(RegistryRoot root) : m_file(registryFolder() / rootFile(root)) {}

bool Registry::hasKey(std::string_view keyPath) const {
    return sectionOf(keyPath).empty() || IniFile::load(m_file).hasSection(isAtOrBelow(keyPath));
}

std::optional<std::string> Registry::value(std::string_view keyPath, std::string_view name) const {
    const auto stored = IniFile::load(m_file).value(sectionOf(keyPath), escape(name, kSpecialInNames));
    return stored ? std::optional(unescape(*stored)) : std::nullopt;
}

void Registry::setValue(std::string_view keyPath, std::string_view name, std::string_view value) const {
    fs::create_directories(m_file.parent_path());
    IniFile::edit(m_file, File::Readers::OwnerOnly, [&](IniFile& file) {
        file.setValue(sectionOf(keyPath), escape(name, kSpecialInNames), escape(value, kSpecialInValues));
    });
}

void Registry::removeKey(std::string_view keyPath) const {
    if (!fs::exists(m_file)) return;
    IniFile::edit(m_file, File::Readers::OwnerOnly, [&](IniFile& file) { file.removeSections(isAtOrBelow(keyPath)); });
}

}  // namespace platform
