#include "kesbase/foundation/util/CKesLocale.h"

#include <unicode/locid.h>

#include <mutex>
#include <optional>
#include <string_view>

#include "kesbase/foundation/text/Encoding.h"
#include "platform/Ascii.h"
#include "platform/Immortal.h"

namespace {

using platform::ascii::equalsNoCase;

struct LocaleName {
    std::string language = "C";
    std::string country;
    std::string codepage;
    std::string tag;
};

struct CurrentLocale {
    std::mutex mutex;
    LocaleName name;
};

CurrentLocale& current() {
    static platform::Immortal<CurrentLocale> instance;
    return instance.value;
}

LocaleName currentName() {
    const std::scoped_lock lock(current().mutex);
    return current().name;
}

/// A language or a country under the names by which it can be asked for.
struct NamePart {
    std::string code;
    std::string longCode;
    std::string englishName;
};

NamePart describeLanguage(const char* code) {
    const icu::Locale locale(code);
    icu::UnicodeString name;
    NamePart part{code, locale.getISO3Language()};
    locale.getDisplayLanguage(icu::Locale::getEnglish(), name).toUTF8String(part.englishName);
    return part;
}

NamePart describeCountry(const char* code) {
    const icu::Locale locale("", code);
    icu::UnicodeString name;
    NamePart part{code, locale.getISO3Country()};
    locale.getDisplayCountry(icu::Locale::getEnglish(), name).toUTF8String(part.englishName);
    return part;
}

std::optional<NamePart> findPart(const char* const* codes, NamePart (*describe)(const char*), std::string_view wanted) {
    for (; *codes; ++codes) {
        NamePart part = describe(*codes);
        if (equalsNoCase(wanted, part.code) || equalsNoCase(wanted, part.longCode) ||
            equalsNoCase(wanted, part.englishName)) {
            return part;
        }
    }
    return std::nullopt;
}

bool isCodepage(const std::string& name) {
    return kes::Encoding::find(name) || kes::Encoding::find("windows-" + name) || kes::Encoding::find("cp" + name);
}

std::optional<LocaleName> resolve(std::string language, std::string country, const std::string& codepage) {
    if (!codepage.empty() && !isCodepage(codepage)) return std::nullopt;
    if (language == "C") return country.empty() ? std::optional(LocaleName{language, "", codepage}) : std::nullopt;
    if (language.empty()) {
        language = icu::Locale::getDefault().getLanguage();
        if (country.empty()) country = icu::Locale::getDefault().getCountry();
    }
    const auto spoken = findPart(icu::Locale::getISOLanguages(), describeLanguage, language);
    if (!spoken) return std::nullopt;
    if (country.empty()) return LocaleName{spoken->englishName, "", codepage, spoken->code};
    const auto place = findPart(icu::Locale::getISOCountries(), describeCountry, country);
    if (!place) return std::nullopt;
    return LocaleName{spoken->englishName, place->englishName, codepage, spoken->code + '-' + place->code};
}

}  // namespace

bool CKesLocale::switchTo(const KesString& language, const KesString& country, const KesString& codepage,
                          KesString& name) {
    const auto resolved = resolve(language.toUtf8(), country.toUtf8(), codepage.toUtf8());
    if (!resolved) return false;
    name = kes::format("{}{}{}{}{}", resolved->language, resolved->country.empty() ? "" : "_", resolved->country,
                       resolved->codepage.empty() ? "" : ".", resolved->codepage);
    const std::scoped_lock lock(current().mutex);
    current().name = *resolved;
    return true;
}

bool CKesLocale::switchTo(const KesString& language, const KesString& country, const KesString& codepage) {
    KesString name;
    return switchTo(language, country, codepage, name);
}

KesString CKesLocale::getLanguage() {
    return KesString::fromUtf8(currentName().language);
}

KesString CKesLocale::getCountry() {
    return KesString::fromUtf8(currentName().country);
}

KesString CKesLocale::getCodepage() {
    return KesString::fromUtf8(currentName().codepage);
}

std::string CKesLocale::languageTag() {
    return currentName().tag;
}

CKesLocale& globalLocale() {
    static platform::Immortal<CKesLocale> instance;
    return instance.value;
}
