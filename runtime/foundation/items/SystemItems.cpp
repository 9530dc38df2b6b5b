/*
 * Answers and changes the system class's items that are computed on the spot or kept in the
 * settings, and hands the remaining ones to the host. Both entry points first turn away the
 * numbers of isKeptInBuffer(); false means that the value was not supplied or stored here. Reading
 * and setting go through the same settings(), so a changed setting shows in the next read.
 */
#include "runtime/foundation/items/SystemItems.h"

#include <algorithm>
#include <numbers>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/core/Ticks.h"

namespace pardo {
namespace {

enum class Item {
    Date = 63,
    Time = 100,
    DateFormat = 109,
    TimeFormat = 110,
    UserNumber = 111,
    Pi = 113,
    Digits = 114,
    Radians = 115,
    RateGuess = 116,
    Ticks = 118,
    DateTimeFormat = 121,
    ErrorCode = 124,
    ErrorText = 125,
    Null = 126,
};

constexpr uint8_t kSettingDecimals = 15;
constexpr int kMostDigits = 20;
constexpr double kLowestRate = -1;
constexpr double kHighestRate = 100;

bool isKeptInBuffer(int item) {
    struct Range {
        int first;
        int last;
    };
    // Both ends count. Date, number 63, falls in the gap between the first two ranges and is
    // therefore answered here.
    constexpr Range kRanges[] = {{INT32_MIN, 60}, {64, 68}, {122, 123}, {150, 150}, {231, 238}};
    return std::ranges::any_of(kRanges, [=](Range range) { return item >= range.first && item <= range.last; });
}

// Returns a reference, so that setSystemItem() can assign through it.
DateFormat& formatSetting(Item item) {
    return item == Item::DateFormat   ? settings().dateFormat
           : item == Item::TimeFormat ? settings().timeFormat
                                      : settings().dateTimeFormat;
}

bool getErrorItem(Item item, Value& value) {
    // Until the items have expired, the value is left alone and the caller gets false; afterwards
    // the code reads 0.
    if (!host().errorItemsExpired()) return false;
    value = item == Item::ErrorCode ? Value::ofInt(0) : Value::ofText("");
    return true;
}

void getFromHost(int item, Value& value) {
    const auto userNumber = static_cast<Item>(item) == Item::UserNumber ? host().dataFileUserNumber() : std::nullopt;
    if (userNumber) return value.setInt(*userNumber);
    // An item for which the host has no setting is cleared, and getSystemItem() still answers true
    // for it.
    if (!host().getApplicationSetting(item, value)) value.clear();
}

}  // namespace

bool getSystemItem(int number, Value& value) {
    if (isKeptInBuffer(number)) return false;
    switch (const auto item = static_cast<Item>(number)) {
        case Item::Date: value.setDate(localDateTime(), date_format::kFrom1980); break;
        case Item::Time: value.setDate(localDateTime(), date_format::kTime); break;
        case Item::DateFormat:
        case Item::TimeFormat:
        case Item::DateTimeFormat: value.setText(formatSetting(item).text()); break;
        case Item::Pi: value.setNumber(std::numbers::pi, kSettingDecimals); break;
        case Item::Digits: value.setInt(settings().digitBudget); break;
        case Item::Radians: value.setBoolean(booleanState(settings().anglesInRadians)); break;
        case Item::RateGuess: value.setNumber(settings().rateGuess, kSettingDecimals); break;
        case Item::Ticks: value.setInt(static_cast<int32_t>(tickCount60ths())); break;
        case Item::ErrorCode:
        case Item::ErrorText: return getErrorItem(item, value);
        case Item::Null: value.setNull(DataType::Character, 0); break;
        default: getFromHost(number, value); break;
    }
    return true;
}

bool setSystemItem(int number, const TypeDesc& type, const Value& given) {
    if (isKeptInBuffer(number)) return false;
    ExtendedValue value(given);
    // Converted before the switch, so that the settings and the host receive the given type.
    value.convertTo(type.type, type.subtype);
    switch (const auto item = static_cast<Item>(number)) {
        case Item::DateFormat:
        case Item::TimeFormat:
        case Item::DateTimeFormat: formatSetting(item) = DateFormat(value.toText()); break;
        case Item::Digits:
            // A request for 35 digits is stored as 20 and one for -35 as -20.
            settings().digitBudget = static_cast<int16_t>(std::clamp(value.getInt(), -kMostDigits, kMostDigits));
            break;
        case Item::Radians: settings().anglesInRadians = value.getBoolean() == BooleanState::True; break;
        case Item::RateGuess:
            // Both limits are excluded: -1 and 100 leave the old rate in place, and the answer is
            // still true.
            if (const double rate = value.getNumber(); rate > kLowestRate && rate < kHighestRate)
                settings().rateGuess = rate;
            break;
        case Item::ErrorCode:
        case Item::ErrorText: host().keepErrorItems(); return false;
        // Setting the null item is accepted and changes nothing.
        case Item::Null: break;
        default: host().setApplicationSetting(number, value); break;
    }
    return true;
}

}  // namespace pardo
