#pragma once

#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"

/// Access to the one locale in which the process writes dates and times; it starts as "C". Languages
/// and countries go by their English names ("German", "Germany") or their ISO codes. Numbers and the
/// C library are not affected. Any thread may switch or ask.
class KES_API CKesLocale : public CKesObject {
public:
    CKesLocale() = default;
    /// Switches, if it can.
    CKesLocale(const KesString& language, const KesString& country, const KesString& codepage) {
        switchTo(language, country, codepage);
    }

    /// Country and code page may be empty; with an empty language the environment's locale is taken.
    /// `name` receives the new locale, such as "German_Germany.1252". An unknown part gives false and
    /// changes nothing.
    static bool switchTo(const KesString& language, const KesString& country, const KesString& codepage,
                         KesString& name);
    static bool switchTo(const KesString& language, const KesString& country, const KesString& codepage);

    /// The parts of the current locale's name.
    static KesString getLanguage();
    static KesString getCountry();
    static KesString getCodepage();

    /// The current locale as ICU and script engines take it, such as "de-DE"; empty for "C".
    static std::string languageTag();
};

/// Made on first use and never destroyed.
KES_API CKesLocale& globalLocale();
