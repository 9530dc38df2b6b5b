#pragma once

#include <memory>
#include <string_view>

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

/// The number of the format whose name is the text, in any case; 0 for none. The names are resource texts, from
/// 10001 for format 1 to the first empty one.
int32_t exchangeFormatNamed(std::string_view name);
/// The name of the format of the number; empty for none.
std::string_view exchangeFormatName(int32_t number);

/// The format of the number; UnknownFormat for a number outside 1 to 8.
ExchangeResult makeExchangeFormat(std::unique_ptr<ExchangeFormat>& format, int32_t number,
                                  OutputDestinations& destinations, const ExchangeSettings& settings);

}  // namespace pardo
