/*
 * Looks up names in ICU's date symbols for the current language: the two public functions choose
 * the list, and nameFrom() picks the entry or answers an empty text for an index out of range.
 */
#include "kesbase/db/sqlite/DateNames.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ucal.h>

#include <map>

#include "kesbase/foundation/util/CKesLocale.h"

namespace kes {
namespace {

using Symbols = icu::DateFormatSymbols;
using NameList = const icu::UnicodeString* (Symbols::*)(int32_t&, Symbols::DtContextType, Symbols::DtWidthType) const;

/// Symbols that failed to load hold no names.
const Symbols& currentSymbols() {
    // One cache per thread needs no lock, and map entries stay in place, so the returned reference
    // survives later additions.
    thread_local std::map<std::string, Symbols> loaded;
    const std::string tag = CKesLocale::languageTag();
    if (const auto found = loaded.find(tag); found != loaded.end()) return found->second;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = tag.empty() ? icu::Locale::getEnglish() : icu::Locale::forLanguageTag(tag, status);
    return loaded.try_emplace(tag, locale, status).first->second;
}

std::string nameFrom(NameList list, int index, NameWidth width) {
    int32_t count = 0;
    const icu::UnicodeString* names = (currentSymbols().*list)(
        count, Symbols::STANDALONE, width == NameWidth::Full ? Symbols::WIDE : Symbols::ABBREVIATED);
    std::string text;
    if (index >= 0 && index < count) names[index].toUTF8String(text);
    return text;
}

}  // namespace

std::string weekdayName(int weekday, NameWidth width) {
    // ICU leaves entry 0 unused and has UCAL_SUNDAY as 1, so Saturday, 6, reads entry 7.
    return nameFrom(&Symbols::getWeekdays, UCAL_SUNDAY + weekday, width);
}

std::string monthName(int month, NameWidth width) {
    return nameFrom(&Symbols::getMonths, month, width);
}

}  // namespace kes
