#include "runtime/foundation/text/CountedString.h"

#include <algorithm>
#include <charconv>

#include "platform/Ascii.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

constexpr char kRightAlignedMark = 1;
constexpr int kHexBase = 16;

int positionOf(size_t index) {
    return index == std::string_view::npos ? 0 : static_cast<int>(index) + 1;
}

int cutLength(std::string_view text, int limit) {
    return static_cast<int>(std::min(text.size(), static_cast<size_t>(std::max(limit, 0))));
}

}  // namespace

void CountedString::init(int capacity, std::string_view text) {
    m_capacity = static_cast<uint8_t>(std::clamp(capacity, 1, kMaxCapacity));
    assign(text);
}

const char* CountedString::cStr() {
    m_text[m_length] = '\0';
    return m_text.data();
}

void CountedString::resize(int length, char fill) {
    const int newLength = std::clamp(length, 0, capacity());
    if (newLength > m_length) std::fill(m_text.begin() + m_length, m_text.begin() + newLength, fill);
    m_length = static_cast<uint8_t>(newLength);
}

void CountedString::assign(std::string_view text) {
    m_length = 0;
    append(text);
}

void CountedString::assignMid(std::string_view text, int start, int count) {
    if (start < 1 || static_cast<size_t>(start) > text.size() || count < 1) return clear();
    assign(text.substr(start - 1, count));
}

void CountedString::append(std::string_view text) {
    const int count = cutLength(text, m_capacity - m_length);
    if (count != 0) std::memmove(m_text.data() + m_length, text.data(), count);
    m_length = static_cast<uint8_t>(m_length + count);
}

void CountedString::appendChar(char character) {
    if (m_length < m_capacity) m_text[m_length++] = character;
}

void CountedString::appendTabCode(int column, bool rightAligned) {
    appendChar('\t');
    appendChar(static_cast<char>(column));
    if (rightAligned) appendChar(kRightAlignedMark);
}

void CountedString::insert(std::string_view text, int position) {
    if (position < 1 || position > m_length + 1) return;
    const int oldLength = m_length;
    append(text);
    std::rotate(m_text.begin() + position - 1, m_text.begin() + oldLength, m_text.begin() + m_length);
}

void CountedString::putAtColumn(std::string_view text, int column, bool rightAligned, bool tabMode) {
    if (tabMode) {
        appendTabCode(column, rightAligned);
        return append(text);
    }
    column = std::max(column, 1);
    const int count = cutLength(text, m_capacity - column);
    if (count == 0) return;
    const int start = rightAligned ? std::max(column - count, 1) : column;
    resize(std::max(length(), start + count - 1));
    std::memmove(m_text.data() + start - 1, text.data(), count);
}

void CountedString::remove(int position, int count) {
    if (position < 1 || position > m_length || count < 1) return;
    const std::string_view tail = view().substr(position - 1);
    m_length = static_cast<uint8_t>(position - 1);
    append(tail.substr(cutLength(tail, count)));
}

void CountedString::trimSpaces(bool leading, bool trailing) {
    assign(withoutSpaces(view(), leading, trailing));
}

void CountedString::tabsToSpaces() {
    for (int i = 0; i < m_length; ++i) {
        if (m_text[i] != '\t') continue;
        m_text[i] = ' ';
        if (i + 1 < m_length) m_text[++i] = ' ';
        if (i + 1 < m_length && m_text[i + 1] == kRightAlignedMark) m_text[++i] = ' ';
    }
}

void CountedString::toUpper() {
    upperBytes(mutableBytes());
}

void CountedString::dollarsToNul() {
    std::replace(m_text.begin(), m_text.begin() + m_length, '$', '\0');
}

void CountedString::substitute(char mark, std::string_view text) {
    const int position = pascalFindChar(mark, view());
    if (position == 0 || m_length - 1 + text.size() > m_capacity) return;
    const CountedString filling(text);
    remove(position, 1);
    insert(filling, position);
}

int32_t CountedString::takeTrailingNumber() {
    int start = m_length;
    while (start > 1 && platform::ascii::isDigit(m_text[start - 1])) --start;
    int32_t number = 0;
    if (std::from_chars(m_text.data() + start, m_text.data() + m_length, number).ec != std::errc()) return 0;
    while (start > 1 && m_text[start - 1] == ' ') --start;
    resize(start);
    return number;
}

void CountedString::plainMenuText() {
    remove(pascalFindChar('&', view()), 1);
    assign(view().substr(0, view().find('\t')));
}

int CountedString::compare(std::string_view other) const {
    return compareText(view(), other);
}

int CountedString::compareNoCase(std::string_view other) const {
    return compareBytesNoCase(view(), other);
}

int pascalFind(std::string_view needle, std::string_view haystack) {
    return needle.empty() ? 0 : positionOf(haystack.find(needle));
}

int pascalFindChar(char character, std::string_view text) {
    return positionOf(text.find(character));
}

int listSeparatorPosition(std::string_view text) {
    const int comma = pascalFindChar(',', text);
    return comma != 0 ? comma : pascalFindChar('/', text);
}

bool isListSeparatorAt(int position, std::string_view text) {
    if (position < 1 || static_cast<size_t>(position) > text.size()) return false;
    return text[position - 1] == ',' || text[position - 1] == '/';
}

void appendHexDigits(CountedString& text, int16_t value, int digitCount) {
    constexpr int kBitsPerDigit = 4;
    constexpr int kSignDigit = 4;
    for (int digit = digitCount - 1; digit >= 0; --digit)
        text.appendChar("0123456789ABCDEF"[(value >> (std::min(digit, kSignDigit) * kBitsPerDigit)) & (kHexBase - 1)]);
}

size_t hexToBytes(MutableBytes destination, std::string_view text) {
    size_t count = 0;
    for (; count < destination.size() && text.size() >= 2; ++count, text.remove_prefix(2)) {
        uint8_t byte = 0;
        if (std::from_chars(text.data(), text.data() + 2, byte, kHexBase).ptr != text.data() + 2) break;
        destination[count] = byte;
    }
    return count;
}

}  // namespace pardo
