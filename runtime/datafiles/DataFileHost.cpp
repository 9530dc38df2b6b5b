/*
 * Keeps settings in the current user's part of the registry, in one key for each section. Callers
 * hold text in Windows-1252 and the registry functions take UTF-8, so section names and values are
 * converted on the way.
 */
#include "runtime/datafiles/DataFileHost.h"

#include <system_error>

#include "platform/settings/Registry.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

platform::Registry userRegistry() {
    return platform::Registry(platform::RegistryRoot::CurrentUser);
}

std::string keyPathOf(std::string_view section) {
    return "Software\\ZARNO\\" + toUtf8(section);
}

}  // namespace

// A registry error gives the same empty text as a missing value, so callers cannot tell them
// apart.
std::string DataFileHost::readSetting(std::string_view section, std::string_view key) {
    try {
        return fromUtf8(userRegistry().value(keyPathOf(section), key).value_or(""));
    } catch (const std::system_error&) {
        return {};
    }
}

void DataFileHost::writeSetting(std::string_view section, std::string_view key, std::string_view value) {
    try {
        userRegistry().setValue(keyPathOf(section), key, toUtf8(value));
    } catch (const std::system_error&) {
        // The defaults serve just as well when they cannot be kept.
    }
}

}  // namespace pardo
