#include "kesbase/foundation/options/CKesINIFile.h"

#include <optional>
#include <string_view>
#include <system_error>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/text/Utf.h"
#include "platform/settings/IniFile.h"

namespace {

constexpr const char* kDefaultFile = "Default.ini";
constexpr size_t kMaxValueSize = 1023;

/// Files are written in UTF-8; one that was not is read in the process encoding.
KesString decode(std::string_view stored) {
    const std::string_view kept = stored.substr(0, kMaxValueSize);
    if (!kes::isValidUtf8(stored)) return KesString(kept);
    return KesString::fromUtf8(kept.substr(0, kept.size() - kes::incompleteUtf8Tail(kept)));
}

std::string fileNameOf(const std::string& name) {
    return name.empty() ? kes::applicationIniName() : name;
}

std::optional<KesString> readFrom(const std::string& name, const KesString& section, const KesString& key) {
    try {
        for (const auto& path : kes::findFiles(kes::Folder::Config, fileNameOf(name))) {
            const auto stored = platform::IniFile::load(path).value(section.toUtf8(), key.toUtf8());
            if (!stored || stored->empty()) continue;
            KesString value = decode(*stored);
            KES_TRACE(1, "INI %s : [%s] %s=%s", name, section, key, kes::maskValue(key, value));
            return value;
        }
    } catch (const std::system_error& failure) {
        KES_LOG_WARN("Cannot read settings: %s", failure.what());
    }
    return std::nullopt;
}

}  // namespace

void CKesINIFile::setFilename(const KesString& name) {
    m_name = name.toUtf8();
}

bool CKesINIFile::read(const KesString& section, const KesString& key, const KesString& defaultValue,
                       KesString& value) const {
    std::optional<KesString> found = readFrom(m_name, section, key);
    if (!found && m_name != kDefaultFile) found = readFrom(kDefaultFile, section, key);
    value = found.value_or(defaultValue);
    return found.has_value();
}

KesString CKesINIFile::readString(const KesString& section, const KesString& key, const KesString& defaultValue) const {
    KesString value;
    read(section, key, defaultValue, value);
    return value;
}

int32_t CKesINIFile::readLong(const KesString& section, const KesString& key, const KesString& defaultValue) const {
    return kes::leadingInt32(readString(section, key, defaultValue).toUtf8());
}

bool CKesINIFile::write(const KesString& section, const KesString& key, const KesString& value) {
    try {
        platform::IniFile::edit(
            kes::filePath(kes::Folder::Config, fileNameOf(m_name)), platform::File::Readers::Anyone,
            [&](platform::IniFile& file) { file.setValue(section.toUtf8(), key.toUtf8(), value.toUtf8()); });
        return true;
    } catch (const std::system_error&) {
        setError(
            KES_LOG_ERROR("Cannot write to '%s' values [%s] %s=%s", m_name, section, key, kes::maskValue(key, value)));
        return false;
    }
}
