// The text functions of corefn: trimming, padding, replacing, cutting, searching and joining texts.
#include <string>
#include <vector>

#include "Corefn.h"
#include "externals/framework/CharacterTokens.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"

namespace corefn {
namespace {

constexpr unsigned kMaxParameters = 19;

enum class Side { Left, Right };

void trimSide(KesString& text, Side side, const KesString& what) {
    side == Side::Left ? text.ltrim(what) : text.rtrim(what);
}

/// Trims the text on one side by the second parameter: every text of a list's first column until none changes
/// anything, a text, or else blanks.
void trimBySecondParameter(KesString& text, Side side, const FunctionParameters& parameters) {
    if (parameters.count() >= 2) {
        KesCBList list = parameters.list(2);
        if (list.getNoOfColumns() > 0) {
            for (bool changed = true; changed;) {
                changed = false;
                const unsigned rows = list.getNoOfRows();
                for (unsigned row = 0; row < rows; ++row) {
                    const size_t before = text.length();
                    trimSide(text, side, list.getStringValue(row, 0));
                    changed = changed || text.length() != before;
                }
            }
            return;
        }
        KesCBString what = parameters.text(2);
        if (what.getValue().length() > 0) return trimSide(text, side, what.getValue());
    }
    side == Side::Left ? text.ltrim(' ') : text.rtrim(' ');
}

void trimFunction(RuntimeCallback cb, Side side) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesString text = parameters.text(1).getValue();
    trimBySecondParameter(text, side, parameters);
    parameters.result().setValue(text);
}

void stuffFunction(RuntimeCallback cb, Side side) {
    const FunctionParameters parameters{cb};
    parameters.require(2);
    KesString text = parameters.text(1).getValue();
    const int16_t width = parameters.shortNumber(2).getValue();
    const unsigned count = parameters.count();
    if (width > 0 && count <= 3) {
        const auto target = static_cast<size_t>(width);
        if (count == 2) {
            side == Side::Left ? text.lstuff(target) : text.rstuff(target);
        } else {
            const KesString fill = parameters.text(3).getValue();
            side == Side::Left ? text.lstuff(target, fill) : text.rstuff(target, fill);
        }
    }
    parameters.result().setValue(text);
}

}  // namespace

void ltrim(RuntimeCallback cb) {
    trimFunction(cb, Side::Left);
}

void rtrim(RuntimeCallback cb) {
    trimFunction(cb, Side::Right);
}

void trim(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesString text = parameters.text(1).getValue();
    trimBySecondParameter(text, Side::Left, parameters);
    trimBySecondParameter(text, Side::Right, parameters);
    parameters.result().setValue(text);
}

void lstuff(RuntimeCallback cb) {
    stuffFunction(cb, Side::Left);
}

void rstuff(RuntimeCallback cb) {
    stuffFunction(cb, Side::Right);
}

void replaceString(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(3);
    std::vector<std::pair<KesString, KesString>> pairs;
    KesCBList pairList = parameters.list(2);
    if (pairList.getNoOfColumns() > 1) {
        const unsigned rows = pairList.getNoOfRows();
        for (unsigned row = 0; row < rows; ++row) {
            KesString search = pairList.getStringValue(row, 0);  // a copy: the view reuses its buffer
            pairs.emplace_back(std::move(search), pairList.getStringValue(row, 1));
        }
    } else {
        pairs.emplace_back(parameters.text(2).getValue(), parameters.text(3).getValue());
    }
    for (auto& [search, replacement] : pairs) {
        kes::ext::decodeCharacterTokens(search);
        kes::ext::decodeCharacterTokens(replacement);
    }
    const auto replaced = [&pairs](KesString text) {
        for (const auto& [search, replacement] : pairs) text.replace(search, replacement);
        return text;
    };

    KesCBString result = parameters.result();
    KesCBList subjects = parameters.list(1);
    if (subjects.getNoOfColumns() > 0 && subjects.getNoOfRows() > 0) {
        KesString last;
        const unsigned columns = subjects.getNoOfColumns();
        const unsigned rows = subjects.getNoOfRows();
        for (unsigned column = 0; column < columns; ++column) {
            for (unsigned row = 0; row < rows; ++row) {
                last = replaced(subjects.getStringValue(row, column));
                subjects.setValue(row, column, last);
            }
        }
        return result.setValue(last);
    }
    KesCBString subject = parameters.text(1);
    if (subject.isNull()) return result.setNull();
    result.setValue(replaced(subject.getValue()));
}

void repeatString(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    KesCBString result = parameters.result();
    result.setValue("");
    parameters.require(2);
    const KesString text = parameters.text(1).getValue();
    KesString repeated("");
    for (int16_t n = parameters.shortNumber(2).getValue(); n > 0; --n) repeated.append(text);
    result.setValue(repeated);
}

namespace {
void cutFunction(RuntimeCallback cb, Side side) {
    const FunctionParameters parameters{cb};
    const KesString text = parameters.text(1).getValue();
    KesCBString result = parameters.result();
    result.setValue(text);
    parameters.require(2);
    const int16_t n = parameters.shortNumber(2).getValue();
    if (n <= 0 || static_cast<size_t>(n) >= text.length()) return;
    const auto count = static_cast<size_t>(n);
    result.setValue(side == Side::Left ? text.mid(0, count) : text.mid(text.length() - count, count));
}

void positionFunction(RuntimeCallback cb, Side side) {
    const FunctionParameters parameters{cb};
    parameters.require(2);
    const KesString search = parameters.text(1).getValue();
    const KesString text = parameters.text(2).getValue();
    const int64_t position = side == Side::Left ? text.pos(search, 0) : text.rpos(search);
    KesCBShort(external::field::kResult, cb).setValue(static_cast<int16_t>(position + 1));
}

/// Code 15 unless the call has between `minimum` and 19 parameters.
void requireBetween(const FunctionParameters& parameters, unsigned minimum) {
    const unsigned count = parameters.count();
    if (count < minimum) kes::ext::fail(kes::ext::kRefusedCode, "This function needs at least %s parameters.", minimum);
    if (count > kMaxParameters)
        kes::ext::fail(kes::ext::kRefusedCode, "This function allows only a maximum of 19 parameters.");
}
}  // namespace

void left(RuntimeCallback cb) {
    cutFunction(cb, Side::Left);
}

void right(RuntimeCallback cb) {
    cutFunction(cb, Side::Right);
}

void lpos(RuntimeCallback cb) {
    positionFunction(cb, Side::Left);
}

void rpos(RuntimeCallback cb) {
    positionFunction(cb, Side::Right);
}

void hexEncode(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesString hex;
    CKesCrypto::hex_encode(parameters.text(1).getValue(), hex, true);
    parameters.result().setValue(hex);
}

void hexDecode(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesString text;
    CKesCrypto::hex_decode(parameters.text(1).getValue(), text);
    parameters.result().setValue(text);
}

void repl(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const auto firstCharacter = [&](unsigned k) -> std::optional<char> {
        if (parameters.count() < k) return std::nullopt;
        char buffer[2] = {};
        GetFuncParm(kes::ext::parameterField(k), static_cast<int16_t>(external::ValueType::Text), 1, buffer, cb);
        return buffer[0] ? std::optional<char>(buffer[0]) : std::nullopt;
    };
    const std::optional<char> first = firstCharacter(2);
    const std::optional<char> firstReplacement = firstCharacter(3);
    const std::optional<char> second = firstCharacter(4);
    const std::optional<char> secondReplacement = firstCharacter(5);
    std::string text;
    const KesString source = parameters.textValue(1);
    for (const char character : source.bytes()) {
        if (first && character == *first) {
            if (firstReplacement) text += *firstReplacement;
        } else if (second && character == *second) {
            if (secondReplacement) text += *secondReplacement;
        } else {
            text += character;
        }
    }
    KesString value;
    value.assignBytes(text);
    parameters.result().setValue(value);
}

void length(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    KesCBLong(external::field::kResult, cb).setValue(static_cast<int32_t>(parameters.text(1).getValue().countChars()));
}

void concat(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    requireBetween(parameters, 2);
    KesString joined("");
    for (unsigned k = 1; k <= parameters.count(); ++k) joined.append(parameters.text(k).getValue());
    parameters.result().setValue(joined);
}

namespace {
void caseFunction(RuntimeCallback cb, bool upper) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesCBString parameter = parameters.text(1);
    if (parameter.isNull()) return parameters.result().setNull();
    KesString text = parameter.getValue();
    upper ? text.toUpperCase() : text.toLowerCase();
    parameters.result().setValue(text);
}
}  // namespace

void upper(RuntimeCallback cb) {
    caseFunction(cb, true);
}

void lower(RuntimeCallback cb) {
    caseFunction(cb, false);
}

void substr(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(3);
    const int32_t start = parameters.longNumber(2).getValue();
    if (start == 0) kes::ext::fail(kes::ext::kRefusedCode, "The offset has to be a positive number greater than null.");
    KesCBString text = parameters.text(1);
    if (text.isNull()) return parameters.result().setNull();
    const int32_t count = parameters.longNumber(3).getValue();
    if (start < 0 || count <= 0) return parameters.result().setValue("");
    parameters.result().setValue(text.getValue().mid(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

void choice(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    requireBetween(parameters, 2);
    const int16_t index = parameters.shortNumber(1).getValue();
    if (index < 0)
        kes::ext::fail(kes::ext::kRefusedCode, "Index value must be a positive number. Current value is '%d'", index);
    // Index 0 is parameter 2, so the last value passed has index count - 2.
    if (static_cast<unsigned>(index) > parameters.count() - 2)
        kes::ext::fail(kes::ext::kRefusedCode,
                       "Index value must correspond to the number of parameters. Current value is '%d'", index);
    KesCBString value = parameters.text(2 + static_cast<unsigned>(index));
    if (value.isNull()) return parameters.result().setNull();
    parameters.result().setValue(value.getValue());
}

void unicode(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesCBString text = parameters.text(1);
    if (text.isNull()) return parameters.result().setNull();
    KesCBLong(external::field::kResult, cb).setValue(static_cast<int32_t>(text.getValue().char32(0)));
}

void unichr(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesCBLong code = parameters.longNumber(1);
    if (code.isNull()) return parameters.result().setNull();
    KesString character;
    character.assign(static_cast<int>(code.getValue()));
    parameters.result().setValue(character);
}

void isUnicode(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    parameters.result().setValue(parameters.text(1).isUnicode() ? "1" : "0");
}

void toUnicode(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    KesCBString bytes = parameters.text(1);
    if (bytes.isUnicode()) return parameters.result().setValue(bytes.getValue());
    const KesString encoding = parameters.count() >= 2 ? parameters.text(2).getValue() : KesString("");
    const bool escape = parameters.count() >= 3 && parameters.shortNumber(3).getValue() > 0;
    const std::string_view data = bytes.getValue().bytes();
    KesString text;
    if (!text.uniImport(data.data(), data.size(), encoding, escape))
        kes::ext::fail(kes::ext::kRefusedCode, "Conversion to UNICODE failed.");
    parameters.result().setValue(text);
}

void join(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    requireBetween(parameters, 4);
    const KesString separator = parameters.text(1).getValue();
    const int16_t withEmpty = parameters.shortNumber(2).getValue();
    if (withEmpty != 0 && withEmpty != 1)
        kes::ext::fail(kes::ext::kRefusedCode, "Parameter must be '0' or '1'. Current value is '%d'", withEmpty);
    KesString joined("");
    for (unsigned k = 3; k <= parameters.count(); ++k) {
        const KesString value = parameters.text(k).getValue();
        if (value.isEmpty() && withEmpty == 0) continue;
        if (!joined.isEmpty()) joined.append(separator);
        joined.append(value);
    }
    parameters.result().setValue(joined);
}

}  // namespace corefn
