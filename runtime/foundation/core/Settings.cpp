/*
 * Fills the settings with their initial values from resource texts, and puts month or day first as
 * the host's short date pattern does. The one instance is built on the first call of settings(),
 * so a host installed after that no longer affects the order.
 */
#include "runtime/foundation/core/Settings.h"

#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kDayFirstDateTimeFormat{680};
constexpr TextId kMonthFirstDateTimeFormat{681};
constexpr TextId kDateFormat{707};
constexpr TextId kTimeFormat{708};
constexpr TextId kLocaleCharacters{712};

enum LocaleCharacter { Decimal, Thousands, Calculation, Path, EscapeMarker };

}  // namespace

Settings::Settings() {
    const std::string_view characters = resourceText(kLocaleCharacters);
    decimalSeparator = characters.at(Decimal);
    thousandsSeparator = characters.at(Thousands);
    calcSeparator = characters.at(Calculation);
    pathSeparator = characters.at(Path);
    // The marker is everything from the fifth character on, so it may have several characters or
    // none.
    nameEscapeMarker = characters.substr(EscapeMarker);

    const bool monthFirst = shortDateMonthFirst();
    const std::string_view fixedDateFormat = resourceText(kDateFormat);
    dateFormat = DateFormat(!fixedDateFormat.empty() ? fixedDateFormat : monthFirst ? "m D Y" : "D m Y");
    timeFormat = DateFormat(resourceText(kTimeFormat));
    dateTimeFormat = DateFormat(resourceText(monthFirst ? kMonthFirstDateTimeFormat : kDayFirstDateTimeFormat));
}

Settings& settings() {
    static Settings instance;
    return instance;
}

}  // namespace pardo
