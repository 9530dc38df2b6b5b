#pragma once

#include <memory>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// The formats by number, as methods and settings name them.
enum class ExchangeFormatNumber : int32_t {
    Dif = 1,
    Sylk = 2,
    Dbase = 3,
    Worksheet = 4,
    Delimited = 5,
    Tabs = 6,
    Lines = 7,
    Transfer = 8,
};

/// The format of the number; UnknownFormat for a number outside 1 to 8.
ExchangeResult makeExchangeFormat(std::unique_ptr<ExchangeFormat>& format, int32_t number,
                                  OutputDestinations& destinations, const ExchangeSettings& settings);

}  // namespace pardo
