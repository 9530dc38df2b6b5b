/*
 * Keeps the runtime's settings as texts in the current user's registry. The constructor fixes the
 * product and folder parts of the key once, and reading and writing build the full path from them
 * through the same method, so a value is found again only with the same section and folder choice.
 * Registry errors end here as an empty text or false.
 */
#include "runtime/desktop/app/SettingsStore.h"

#include <cctype>
#include <system_error>

#include "platform/settings/Registry.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

constexpr TextId kVersionText{2};

platform::Registry userRegistry() {
    return platform::Registry(platform::RegistryRoot::CurrentUser);
}

/// Separators would make sub-keys of the folder's parts.
std::string folderPartOf(const std::filesystem::path& folder) {
    // Separators at the end go first, so "/opt/app/" and "/opt/app" both become ".opt.app" and
    // share their settings.
    std::string part = folder.native();
    while (!part.empty() && (part.back() == '/' || part.back() == '\\')) part.pop_back();
    for (char& character : part) {
        if (character == '/' || character == '\\') character = '.';
    }
    return part;
}

}  // namespace

char majorVersionDigit() {
    const std::string_view version = resourceText(kVersionText);
    const size_t digit = version.find_first_of("0123456789");
    return digit == std::string_view::npos ? '0' : version[digit];
}

SettingsStore::SettingsStore(const std::filesystem::path& programFolder)
    : m_productKey("Software\\ZARNO\\" + std::string(resourceText(kProductText)) + " V" + majorVersionDigit()),
      m_folderPart(folderPartOf(programFolder)) {}

std::string SettingsStore::keyPath(std::string_view section, bool withFolder) const {
    std::string path = m_productKey + '\\';
    if (withFolder) path += m_folderPart + '\\';
    return path + toUtf8(section);
}

std::string SettingsStore::read(std::string_view section, std::string_view key, bool withFolder) const {
    try {
        // Names go out as UTF-8 and the value is converted back. A missing value, an empty one and
        // a failed read look alike to the caller.
        return fromUtf8(userRegistry().value(keyPath(section, withFolder), toUtf8(key)).value_or(""));
    } catch (const std::system_error&) {
        return {};
    }
}

bool SettingsStore::write(std::string_view section, std::string_view key, std::string_view value,
                          bool withFolder) const {
    try {
        userRegistry().setValue(keyPath(section, withFolder), toUtf8(key), toUtf8(value));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool SettingsStore::readFlag(TextId key) const {
    const std::string value = read(kGeneralSection, resourceText(key));
    size_t at = 0;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
    // The digits are tested, not converted, so a long number cannot overflow. "-007" is yes; "0",
    // "yes" and "0.5" are no, as the scan stops at the first other character.
    for (; at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])); ++at) {
        if (value[at] != '0') return true;
    }
    return false;
}

}  // namespace pardo
