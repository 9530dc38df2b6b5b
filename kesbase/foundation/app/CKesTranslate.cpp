#include "kesbase/foundation/app/CKesTranslate.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "platform/File.h"
#include "platform/Immortal.h"

namespace {

constexpr size_t kHeaderLines = 8;
constexpr std::string_view kCommentMark = "//";

/// Removes the text up to the next separator, and that separator, from the front of `text`.
std::string_view takeUpTo(std::string_view& text, char separator) {
    const std::string_view front = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(front.size() + 1, text.size()));
    return front;
}

/// Drops leading quotes, and from the end each of the `trailing` characters in turn.
std::string_view strip(std::string_view field, std::string_view trailing) {
    while (field.starts_with('"')) field.remove_prefix(1);
    for (const char character : trailing) {
        while (field.ends_with(character)) field.remove_suffix(1);
    }
    return field;
}

/// Nothing when the text is shorter than the header.
std::optional<std::unordered_map<std::string, std::string>> parseLanguageFile(std::string_view text) {
    for (size_t line = 0; line < kHeaderLines; ++line) {
        if (text.empty()) return std::nullopt;
        takeUpTo(text, '\n');
    }
    std::unordered_map<std::string, std::string> dictionary;
    while (!text.empty()) {
        std::string_view line = takeUpTo(text, '\n');
        const std::string_view source = strip(takeUpTo(line, ';'), "\"");
        const std::string_view translation = strip(takeUpTo(line, ';'), " \r\"");
        if (source.empty() || source.starts_with(kCommentMark)) continue;
        KES_TRACE(5, "Translate %s=%s", source, translation);
        dictionary.insert_or_assign(std::string(source), translation);
    }
    return dictionary;
}

}  // namespace

CKesTranslate::CKesTranslate(const KesString& language) {
    switchTo(language);
}

bool CKesTranslate::switchTo(const KesString& language) {
    KesString name = language.isEmpty() ? CKesINIFile().readString("Language", "Default", "English_USA") : language;
    KES_TRACE(1, "Switching to language '%s'", name);
    name.toUpperCase();
    const std::string key = name.toUtf8();

    const std::lock_guard lock(m_mutex);
    m_current = nullptr;
    if (!m_languages.contains(key)) {
        auto dictionary = load(key);
        if (!dictionary) return false;
        m_languages.emplace(key, std::move(*dictionary));
    }
    m_current = &m_languages.at(key);
    m_language = key;
    return true;
}

std::optional<CKesTranslate::Dictionary> CKesTranslate::load(const std::string& language) {
    platform::File file;
    try {
        file = platform::File(kes::findFile(kes::Folder::Language, language + ".lang"), platform::File::Access::Read);
        const std::string text = platform::readFile(file.path());
        KES_TRACE(1, "%s", text);
        if (auto dictionary = parseLanguageFile(text)) return dictionary;
        setError(KES_LOG_ERROR("Invalid language file '%s'.", file.path()));
    } catch (const std::system_error&) {
        setError(file.isOpen()
                     ? KES_LOG_ERROR("Cannot parse language file '%s'.", file.path())
                     : KES_LOG_ERROR("Cannot switch to language '%s'. The language file is missing.", language));
    }
    return std::nullopt;
}

KesString CKesTranslate::translate(const KesString& text) const {
    const std::lock_guard lock(m_mutex);
    if (m_current) {
        if (const auto entry = m_current->find(text.toUtf8()); entry != m_current->end()) {
            KES_TRACE(5, "Translate '%s'='%s'", text, entry->second);
            return KesString::fromUtf8(entry->second);
        }
    }
    KES_LOG_WARN("No translation available for '%s' in language '%s'.", text, m_language);
    return text;
}

KesString CKesTranslate::getLanguage() const {
    const std::lock_guard lock(m_mutex);
    return KesString::fromUtf8(m_language);
}

CKesTranslate& getGlobalTranslator() {
    static platform::Immortal<CKesTranslate> translator;
    return translator.value;
}
