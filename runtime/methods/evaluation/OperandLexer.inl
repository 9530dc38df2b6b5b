#pragma once

#include "runtime/methods/calculation/MultiPart.h"

namespace pardo::calc {

namespace lexer_detail {
inline void findCode(Bytes text, Operand& operand, size_t position) {
    operand.codePosition = position;
    if (position >= text.size()) return;
    const uint8_t byte = text[position];
    operand.code = byte == kEmbeddedEnd ? kEnd : byte;
}

inline size_t literalEnd(Bytes text, size_t position, bool& escapes) {
    while (position < text.size()) {
        if (text[position] != kQuote) {
            ++position;
        } else if (position + 1 < text.size() && text[position + 1] == kQuote) {
            escapes = true;
            position += 2;
        } else {
            break;
        }
    }
    return position;
}

constexpr bool isDigit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}
}  // namespace lexer_detail

template <class ItemLength>
Operand lexOperand(Bytes text, size_t position, bool raw, ItemLength itemLength) {
    using namespace lexer_detail;
    Operand operand;
    operand.begin = position;
    if (position >= text.size()) {
        operand.codePosition = text.size();
        return operand;
    }
    const uint8_t first = text[position];
    if (raw) {
        operand.kind = OperandKind::Raw;
        operand.end = position + multiPartLength(text, position);
    } else if (first == kQuote) {
        operand.kind = OperandKind::Literal;
        operand.begin = position + 1;
        if (operand.begin < text.size() && text[operand.begin] == kDoubleQuoted) ++operand.begin;
        operand.end = literalEnd(text, operand.begin, operand.escapes);
        findCode(text, operand, std::min(operand.end + 1, text.size()));
        return operand;
    } else if (first >= kFirstItemByte) {
        operand.kind = OperandKind::Item;
        operand.end = position + std::max<size_t>(1, itemLength(text.subspan(position)));
    } else if (first > kHighestCodeByte && first != kEmbeddedEnd && (isDigit(first) || first == '.')) {
        size_t end = position;
        while (end < text.size() && text[end] > kHighestCodeByte && text[end] != kEmbeddedEnd &&
               text[end] < kFirstItemByte)
            ++end;
        operand.kind = OperandKind::Digits;
        operand.end = end;
    } else {
        operand.end = position;
    }
    findCode(text, operand, std::min(operand.end, text.size()));
    return operand;
}

}  // namespace pardo::calc
