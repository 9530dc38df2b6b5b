#pragma once

#include <cstdint>

#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

/// What an application may change about the way values are written and read. The initial values come from the
/// resource texts and from the order in which the user's locale writes a date.
struct Settings {
    Settings();

    char decimalSeparator;
    char thousandsSeparator;
    char calcSeparator;  ///< Between the arguments of a calculation.
    char pathSeparator;  ///< Between the segments of a notation path.
    CountedString nameEscapeMarker;

    DateFormat dateFormat;
    DateFormat timeFormat;
    DateFormat dateTimeFormat;

    int16_t digitBudget = 12;  ///< Significant digits of a floating number; negative asks for the exponent form.
    bool anglesInRadians = false;
    double rateGuess = 0.05;  ///< Where the financial functions start to search for an interest rate.
    bool metric = false;      ///< Measurements are written in centimetres.
};

/// The process-wide settings.
Settings& settings();

}  // namespace pardo
