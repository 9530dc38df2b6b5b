#include "runtime/methods/evaluation/BuiltinFunctions.h"

#include <cmath>
#include <string>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/values/NumericFunctions.h"
#include "runtime/methods/evaluation/EvaluationHost.h"
#include "runtime/methods/evaluation/FunctionSupport.h"
#include "runtime/methods/evaluation/Operators.h"

namespace pardo {
namespace {

using namespace calc;

constexpr int16_t kPickChosen = 255;
constexpr int16_t kPickNone = 256;
constexpr int kLargestPick = 254;
constexpr int kMaxRoundingPlaces = 15;
constexpr int kLargestCharCode = 255;
constexpr uint8_t kFormatPairs = 38;
constexpr uint8_t kTotalOverLines = 79;

void toCharacterText(Value& value) {
    if (value.type() != DataType::Character) value.toCharacter();
}

void appendCharCode(Value& text, int32_t code) {
    if (code < 0 || code > kLargestCharCode) return;
    char character = static_cast<char>(code);
    if (inboundMap().isActive()) character = inboundMap().mapChar(character);
    text.appendText({&character, 1});
}

/// The fold of one argument into level L, at a separator or at the closing bracket.
void foldArgument(FunctionCall& call) {
    CalculationEvaluator::PendingCode& entry = call.entry;
    Value& first = call.result();
    const bool starting = entry.state == CalculationEvaluator::kUnstarted;
    if (starting) {
        entry.state = 1;
        switch (entry.code) {
            case 21:
            case 33: toCharacterText(first); break;
            case 43: {
                const int32_t code = first.getInt();
                first.setText("");
                appendCharCode(first, code);
                break;
            }
            case 69: {
                const int32_t chosen = first.getInt();
                entry.state = chosen >= 0 && chosen <= kLargestPick ? static_cast<int16_t>(chosen) : kPickNone;
                first.setText("");
                call.stack.clearSource(call.level);
                break;
            }
            default: break;
        }
    }
    if (call.stack.depth() <= call.level) return;
    Value& newest = call.stack.value(call.stack.depth());
    switch (entry.code) {
        case 21:
        case 33: first.appendValueText(newest); break;
        case 43: appendCharCode(first, newest.getInt()); break;
        case 69:
            if (entry.state == 0) {
                first = newest;
                call.stack.copySource(call.level, call.stack.depth());
                entry.state = kPickChosen;
            } else if (entry.state > 0 && entry.state < kPickChosen) {
                --entry.state;
            }
            break;
        case 70:
        case 71:
            if (first.isNull() || newest.isNull()) {
                first.setNull(DataType::Character, 0);
            } else {
                const int order = newest.compare(first);
                if ((entry.code == 70 && order < 0) || (entry.code == 71 && order > 0)) first = newest;
            }
            break;
        default: break;
    }
    call.stack.setDepth(call.level);
}

bool keepsNullFirstArgument(uint8_t code) {
    switch (code) {
        case 15:
        case 16:
        case 20:
        case 23:
        case 73:
        case 74: return true;
        default: return (code >= 27 && code <= 32) || (code >= 34 && code <= 37) || (code >= 58 && code <= 68);
    }
}

constexpr double kDegreesPerRadian = 180.0 / M_PI;

/// The maths functions: trigonometry in degrees unless the settings ask for radians.
double mathsByCode(uint8_t code, double x, double y) {
    const auto function = static_cast<NumericFunction>(code);
    if (code < 61 || code > 67) return numericFunction(function, x, y);
    const bool degrees = !settings().anglesInRadians;
    if (code <= 63) return numericFunction(function, degrees ? x / kDegreesPerRadian : x);
    const double angle = numericFunction(function, x, y);
    return degrees ? angle * kDegreesPerRadian : angle;
}

void runMaths(FunctionCall& call) {
    applyMaths(call.entry.code, call.result(), call.count() >= 2 ? &call.argument(2) : nullptr);
}

void logicalNot(Value& x) {
    toArithmetic(x);
    x.setInt(isTrue(x) ? 0 : 1);
}

void absoluteValue(Value& x) {
    toArithmetic(x);
    if (x.type() == DataType::Integer && x.getInt() != INT32_MIN) return x.setInt(std::abs(x.getInt()));
    x.setNumber(std::fabs(x.getNumber()), x.type() == DataType::Integer ? 0 : x.subtype());
}

void wholePart(Value& x) {
    toArithmetic(x);
    x.clearTextCaches();
    if (x.type() == DataType::Integer) return;
    x.setNumber(std::trunc(x.getNumber()), 0);
}

void roundToText(Value& x, int32_t places) {
    const int kept = std::clamp<int32_t>(places, 0, kMaxRoundingPlaces);
    const double rounded = roundToDecimals(x.getNumber(), kept);
    x.setNumber(rounded, static_cast<uint8_t>(kept));
    x.toCharacter();
}

/// Whether each byte of x lies between those of low and high at its place.
bool inCharacterRange(std::string_view x, std::string_view low, std::string_view high) {
    if (x.empty() && !low.empty()) return false;
    const size_t common = std::min(x.size(), low.size());
    for (size_t i = 0; i < common; ++i)
        if (static_cast<uint8_t>(x[i]) < static_cast<uint8_t>(low[i])) return false;
    if (x.size() > high.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (static_cast<uint8_t>(x[i]) > static_cast<uint8_t>(high[i])) return false;
    return true;
}

void characterCode(FunctionCall& call) {
    Value& text = call.result();
    const int32_t position = call.count() >= 2 ? call.argument(2).getInt() : 1;
    CountedString scratch;
    const std::string_view bytes = text.peekText(scratch);
    if (position < 1 || static_cast<size_t>(position) > bytes.size()) return text.setInt(-1);
    char character = bytes[static_cast<size_t>(position) - 1];
    if (outboundMap().isActive()) character = outboundMap().mapChar(character);
    text.setInt(static_cast<uint8_t>(character));
}

void caseOfText(Value& value, bool upper) {
    std::string text(value.textPointer());
    for (char& character : text) character = upper ? upperChar(character) : lowerChar(character);
    value.setText(text);
}

void itemNameOf(FunctionCall& call) {
    const ItemRef* source = call.stack.source(call.level);
    if (!source) return call.result().setText("");
    const ItemRef item = call.evaluator.items().resolveIndirectItem(*source);
    const CountedString name = itemNames().getItemName(item);
    call.result().setText(name.view());
}

void scramble(FunctionCall& call, bool forward) {
    Value& text = call.result();
    std::string key =
        call.count() >= 2 ? std::string(call.argument(2).textPointer()) : evaluationHost().defaultScrambleKey();
    constexpr size_t kLongestKey = 15;
    if (key.size() > kLongestKey) key.resize(kLongestKey);
    std::string input(text.textPointer());
    text.setText(key.empty() ? std::string() : scrambleText(input, key, forward));
}

ErrorCode indirectItem(FunctionCall& call) {
    Value& name = call.result();
    const std::string text(name.textPointer());
    call.stack.clearSource(call.level);
    if (text.empty()) {
        name.setInt(0);
        return ErrorCode::None;
    }
    const std::optional<ItemRef> item = itemNames().resolveItemName(call.evaluator.scope(), text);
    if (!item) {
        name.setInt(0);
        return evaluation_error::kNotAnItem;
    }
    call.evaluator.items().getItemValue(*item, DataType::AsStored, 0, name);
    name.makeOwned();
    call.stack.setLevelSource(call.level, &*item);
    return ErrorCode::None;
}

ErrorCode keyedLookup(FunctionCall& call) {
    constexpr int kDefaultField = 2;
    constexpr int kLastField = 400;
    std::string name;
    int keyArgument = 1;
    if (call.count() >= 2) {
        name = call.argument(1).textPointer();
        for (char& character : name) character = upperChar(character);
        keyArgument = 2;
    }
    int field = kDefaultField;
    if (call.count() >= 3) {
        const int32_t asked = call.argument(3).getInt();
        if (asked >= 1 && asked <= kLastField) field = asked;
    }
    ExtendedValue key = call.argument(keyArgument);
    return evaluationHost().lookup(name, key, field, call.result());
}

ErrorCode systemInformation(FunctionCall& call) {
    constexpr int kFirstFileSlot = 11;
    constexpr int kLastFileSlot = 20;
    constexpr int kFirstSqlInfo = 130;
    constexpr int kLastSqlInfo = 139;
    Value& result = call.result();
    const int32_t n = result.getInt();
    result.setText("");
    if (n >= kFirstFileSlot && n <= kLastFileSlot) {
        // File names differ by case here, so the path is given as it is.
        std::string path = evaluationHost().openFilePath(n - kFirstFileSlot + 1);
        if (inboundMap().isActive())
            for (char& character : path) character = inboundMap().mapChar(character);
        result.setText(path);
        return ErrorCode::None;
    }
    if (n >= kFirstSqlInfo && n <= kLastSqlInfo) return evaluationHost().sqlInfo(n, result);
    evaluationHost().systemValue(n, result);
    return ErrorCode::None;
}

void colourValue(FunctionCall& call) {
    const int32_t code =
        evaluationHost().colourValue(call.argument(1).getInt(), call.argument(2).getInt(), call.argument(3).getInt());
    const bool exact = call.count() >= 4 && call.argument(4).getInt() == 1;
    if (!(exact && code != 0))
        if (const std::optional<int> index = evaluationHost().libraryColourIndex(code))
            return call.result().setInt(*index);
    call.result().setInt(code);
}

ErrorCode runFinal(FunctionCall& call) {
    Value& x = call.result();
    const uint8_t code = call.entry.code;
    if (x.isNull() && keepsNullFirstArgument(code)) {
        call.stack.clearSource(call.level);
        return ErrorCode::None;
    }
    if (isMathsFunction(code)) {
        runMaths(call);
        return ErrorCode::None;
    }
    switch (code) {
        case 15: logicalNot(x); break;
        case 16: absoluteValue(x); break;
        case 17: x.setInt(static_cast<int32_t>(x.textPointer().size())); break;
        case 18: {
            const Value& text = call.argument(2);
            const bool none = x.textPointer().empty();
            x.setInt(none ? 0 : x.findValueText(text));
            break;
        }
        case 20:
        case 35: dates::convertToDate(code, x, call.count() >= 2 ? &call.argument(2) : nullptr); break;
        case 22: {
            const std::string text(x.textPointer());
            const std::string low(call.argument(2).textPointer());
            const std::string high(call.argument(3).textPointer());
            x.setInt(inCharacterRange(text, low, high) ? 1 : 0);
            break;
        }
        case 23: wholePart(x); break;
        case 24: {
            const int32_t start = call.argument(2).getInt();
            const int32_t count = call.argument(3).getInt();
            toCharacterText(x);
            x.keepSubstring(start, count);
            break;
        }
        case 26: caseOfText(x, true); break;
        case 27:
        case 28:
        case 29:
        case 36:
        case 73: dates::datePart(code, x); break;
        case 33: return indirectItem(call);
        case 34: dates::addMonths(x, call.argument(2).getInt()); break;
        case 37: roundToText(x, call.argument(2).getInt()); break;
        case 40: listCell(call); break;
        case 41: listTotal(call); break;
        case 42: return systemInformation(call);
        case 44: characterCode(call); break;
        case 72: caseOfText(x, false); break;
        case 75: itemNameOf(call); return ErrorCode::None;
        case 76: {
            std::string text(x.textPointer());
            capitaliseWords(text);
            x.setText(text);
            break;
        }
        case 77:
        case 78: annuity(call); break;
        case 80: return keyedLookup(call);
        case 81:
            toCharacterText(x);
            evaluationHost().sqlKeyword(x);
            break;
        case 82:
        case 83: return evaluateText(call);
        case 84: return callExternalFunction(call);
        case 85: evaluationHost().classDataDifference(x, call.argument(2)); break;
        case 86: evaluationHost().classDataPatch(x, call.argument(2)); break;
        case 87:
        case 88:
        case 89:
        case 90:
        case 91:
        case 100: {
            const std::string block(x.textPointer());
            evaluationHost().fieldListSql(code, asBytes(block), x);
            break;
        }
        case 92: {
            ExtendedValue number = x;
            toArithmetic(number);
            evaluationHost().dragDropInfo(number.getInt(), x);
            break;
        }
        case 95: x.setInt(x.isNull() ? 1 : 0); break;
        case 96:
        case 97:
        case 98:
        case 99: {
            const bool primary = code <= 97;
            const bool wantDown = code == 97 || code == 99;
            x.setInt(evaluationHost().mouseButtonDown(primary) == wantDown ? 1 : 0);
            break;
        }
        case 101: colourValue(call); break;
        case 102:
        case 103: scramble(call, code == 102); break;
        default: break;
    }
    call.stack.clearSource(call.level);
    return ErrorCode::None;
}

}  // namespace

int callBuiltinFunction(CalculationEvaluator& evaluator, CalculationEvaluator::PendingCode& entry, FunctionMode mode) {
    ValueStack& stack = valueStack();
    if (stack.depth() < entry.level) {
        stack.setDepth(entry.level);
        stack.value(entry.level).setText("");
        stack.clearSource(entry.level);
    }
    FunctionCall call{evaluator, entry, stack, entry.level};
    if (entry.code == kTotalOverLines) return totalOverLines(call, mode);
    if (entry.code == kFormatPairs) return static_cast<int>(formatPairs(call, mode));
    if (foldsArguments(entry.code)) {
        foldArgument(call);
        if (mode == FunctionMode::Argument) return 0;
        if (entry.code == 69 && entry.state != kPickChosen) {
            call.result().setText("");
            stack.clearSource(call.level);
        }
        if (entry.code == 33) return static_cast<int>(indirectItem(call));
        if (entry.code != 69) stack.clearSource(call.level);
        return 0;
    }
    if (mode == FunctionMode::Argument) return 0;
    const ErrorCode error = runFinal(call);
    stack.setDepth(call.level);
    return static_cast<int>(error);
}

bool isMathsFunction(uint8_t code) {
    return (code >= 30 && code <= 32) || (code >= 58 && code <= 68) || code == 74;
}

double mathsResult(uint8_t code, double x, double y) {
    return clampHuge(mathsByCode(code, x, y));
}

void applyMaths(uint8_t code, Value& x, const Value* second) {
    if (second && second->isNull()) return x.setNull(DataType::Character, 0);
    x.setNumber(mathsResult(code, x.getNumber(), second ? second->getNumber() : 0));
}

bool foldsArguments(uint8_t code) {
    switch (code) {
        case 21:
        case 33:
        case 38:
        case 43:
        case 69:
        case 70:
        case 71:
        case 79: return true;
        default: return false;
    }
}

bool keepsToItsLevels(uint8_t code) {
    return code != kTotalOverLines && code != kFormatPairs;
}

}  // namespace pardo
