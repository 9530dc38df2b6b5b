/*
 * Supplies weekday and month names from ICU in one language for the whole process. Setting a
 * language only stores its id and drops the loaded symbols; the next request for a name loads them
 * again. One mutex guards both.
 */
#include "kesbase/db/sqlite/TimeLocale.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ucal.h>

#include <mutex>
#include <optional>

namespace kes {
namespace {

using Symbols = icu::DateFormatSymbols;
using NameList = const icu::UnicodeString* (Symbols::*)(int32_t&, Symbols::DtContextType, Symbols::DtWidthType) const;

class TimeLocale {
public:
    static TimeLocale& instance() {
        static TimeLocale locale;
        return locale;
    }

    void set(std::string_view localeId) {
        const std::scoped_lock lock(m_mutex);
        m_id = localeId;
        m_symbols.reset();
    }

    std::string name(NameList list, int index, NameWidth width) {
        // Held until the name is copied, because a concurrent set would destroy the symbols that
        // the name list belongs to.
        const std::scoped_lock lock(m_mutex);
        if (!m_symbols) {
            UErrorCode status = U_ZERO_ERROR;  // symbols that failed to load hold no names
            m_symbols.emplace(icu::Locale(m_id.empty() ? "en" : m_id.c_str()), status);
        }
        int32_t count = 0;
        const icu::UnicodeString* names = (*m_symbols.*list)(
            count, Symbols::STANDALONE, width == NameWidth::Full ? Symbols::WIDE : Symbols::ABBREVIATED);
        std::string text;
        // An index outside the list gives an empty string, as does a list that failed to load.
        if (index >= 0 && index < count) names[index].toUTF8String(text);
        return text;
    }

private:
    std::mutex m_mutex;
    std::string m_id;
    std::optional<Symbols> m_symbols;
};

}  // namespace

void setTimeLocale(std::string_view localeId) {
    TimeLocale::instance().set(localeId);
}

std::string weekdayName(int weekday, NameWidth width) {
    // ICU numbers the days from UCAL_SUNDAY, which is 1, and leaves entry 0 of its list empty. So
    // Sunday, 0 here, reads entry 1, and Saturday, 6, reads entry 7.
    return TimeLocale::instance().name(&Symbols::getWeekdays, UCAL_SUNDAY + weekday, width);
}

std::string monthName(int month, NameWidth width) {
    return TimeLocale::instance().name(&Symbols::getMonths, month, width);
}

}  // namespace kes
