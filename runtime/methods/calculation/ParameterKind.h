#pragma once

#include <cstdint>

#include "runtime/foundation/core/Error.h"

namespace pardo {

/// The kind byte of a stored method parameter, which chooses the converter that stores and shows it. Multi-part
/// parameters label their parts with the same numbers; 16 is then an empty part.
enum class ParameterKind : uint8_t {
    NameText = 0,
    Calculation = 1,
    ItemReference = 2,  ///< a calculation that is exactly one item reference
    FieldList = 3,      ///< field-list elements with the "/" number modifier
    NamedList = 4,      ///< name text, then a bracketed list of calculations
    CalculationHead = 5,
    ItemHead = 6,  ///< like 5, but every list part names one item
    OptionList = 7,
    CallArguments = 8,  ///< a head calculation and the list in brackets; only the list is shown
    CalculationList = 9,
    WordFieldList = 10,  ///< field-list elements, quoted words allowed, modifier "/Q"
    ConditionPair = 11,
    FieldListElement = 12,
    OptionElement = 13,
    BracketText = 14,
    PlainText = 16,  ///< copied unchanged; as a part kind, an empty part
    KeyList = 21,
    LineCalculation = 28,  ///< read like 1
    SqlText = 32,
    QueryFieldList = 60,  ///< field-list elements, modifier "/Q"
    NamedFieldList = 61,  ///< field-list elements, modifiers "/N" and "/NN"
    BracketedList = 62,   ///< calculations, the whole list may stand in round brackets
    ModeList = 63,        ///< name text, "/" and a mode word, then a bracketed list
};

/// Kinds from this on stand for part (kind - kFirstPartKind + 1) of a multi-part parameter, shown by its own kind.
inline constexpr uint8_t kFirstPartKind = 128;

constexpr uint8_t kindByte(ParameterKind kind) {
    return static_cast<uint8_t>(kind);
}

constexpr bool isMultiPartKind(uint8_t kind) {
    return (kind >= kindByte(ParameterKind::FieldList) && kind <= kindByte(ParameterKind::ConditionPair)) ||
           (kind >= kindByte(ParameterKind::QueryFieldList) && kind <= kindByte(ParameterKind::ModeList));
}

/// The errors of storing parameter text. Each has a message among the resource texts of the same number.
namespace text_error {
inline constexpr ErrorCode kBadOperatorPair{800};
inline constexpr ErrorCode kTooManyArguments{801};
inline constexpr ErrorCode kMisplaced{803};
inline constexpr ErrorCode kTooDeep{805};
inline constexpr ErrorCode kBadNumber{806};  ///< also text behind a mode word
inline constexpr ErrorCode kUnopenedBracket{807};
inline constexpr ErrorCode kTooFewArguments{808};
inline constexpr ErrorCode kUnclosedBracket{809};
inline constexpr ErrorCode kUnclosedLiteral{810};
inline constexpr ErrorCode kNeedsItemLast{815};
inline constexpr ErrorCode kNeedsEvenArguments{816};
inline constexpr ErrorCode kNeedsItem{817};
inline constexpr ErrorCode kRangeScopes{818};
inline constexpr ErrorCode kBadModifierNumber{820};
inline constexpr ErrorCode kNotOneItem{821};
inline constexpr ErrorCode kElementNotOneItem{822};
inline constexpr ErrorCode kPartTooLong{823};
inline constexpr ErrorCode kNotAKey{824};
inline constexpr ErrorCode kBadKeyList{825};
inline constexpr ErrorCode kBadRange{833};
inline constexpr ErrorCode kUnknownWord{838};
inline constexpr ErrorCode kModifierNotAllowed{839};
inline constexpr ErrorCode kUnknownOption{22055};
inline constexpr ErrorCode kOptionNeedsValue{22056};
inline constexpr ErrorCode kOptionTakesNoValue{22057};
inline constexpr ErrorCode kTextAfterQuote{22058};
inline constexpr ErrorCode kOptionNeedsItem{22064};
inline constexpr ErrorCode kMissingConditionOrList{22068};
inline constexpr ErrorCode kNotTwoConditions{22069};
}  // namespace text_error

}  // namespace pardo
