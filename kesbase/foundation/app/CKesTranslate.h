#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"

/// Turns texts of the product into the language of the installation, from the files NAME.lang in the "language"
/// folder (docs/settings.md). Each file is read once. Any thread may translate and switch.
class KES_API CKesTranslate : public CKesObject {
public:
    /// Switches to the language; see switchTo().
    explicit CKesTranslate(const KesString& language = "");

    /// An empty name means the setting [Language] Default. False leaves the reason as the last error; the language's
    /// name then stays as it was, and nothing is translated until a switch succeeds.
    bool switchTo(const KesString& language);

    /// The translation or, with a warning in the log, the text itself. Case matters.
    [[nodiscard]] KesString translate(const KesString& text) const;

    /// The current language's name in upper case.
    [[nodiscard]] KesString getLanguage() const;

private:
    using Dictionary = std::unordered_map<std::string, std::string>;  ///< UTF-8 to UTF-8.

    std::optional<Dictionary> load(const std::string& language);

    mutable std::mutex m_mutex;
    std::map<std::string, Dictionary> m_languages;
    const Dictionary* m_current = nullptr;
    std::string m_language;
};

/// The process-wide translator: built on first use, never destroyed.
KES_API CKesTranslate& getGlobalTranslator();
