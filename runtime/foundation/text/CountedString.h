#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// A text of at most 255 Windows-1252 characters, held in place. It never allocates and never fails: what does not
/// fit its capacity is cut off. The capacity is set when the string is made and survives every assignment.
/// Positions are 1-based, 0 meaning none. The text may hold any byte, and an argument may be part of the text itself.
///
/// A tab code stands for a tab stop: a tab, the column as one byte and, for a right-aligned stop, the byte 1.
class CountedString {
public:
    static constexpr int kMaxCapacity = 255;

    CountedString() = default;
    CountedString(std::string_view text, int capacity = kMaxCapacity) { init(capacity, text); }
    CountedString(const char* text) : CountedString(std::string_view(text)) {}
    CountedString(const CountedString& other) : CountedString(other.view(), other.m_capacity) {}
    static CountedString withCapacity(int capacity) { return {std::string_view(), capacity}; }

    CountedString& operator=(const CountedString& other) { return *this = other.view(); }
    CountedString& operator=(const char* text) { return *this = std::string_view(text); }
    CountedString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    /// Starts again with another capacity, 1 to 255.
    void init(int capacity, std::string_view text = {});

    int capacity() const { return m_capacity; }
    int length() const { return m_length; }
    bool empty() const { return m_length == 0; }
    std::string_view view() const { return {m_text.data(), m_length}; }
    operator std::string_view() const { return view(); }
    MutableBytes mutableBytes() { return {reinterpret_cast<uint8_t*>(m_text.data()), m_length}; }
    /// The text with a zero byte behind it.
    const char* cStr();

    void clear() { m_length = 0; }
    /// Cuts the text, or fills it up with `fill`.
    void resize(int length, char fill = ' ');
    void assign(std::string_view text);
    /// `count` characters of the text from position `start`; nothing when that position is outside it.
    void assignMid(std::string_view text, int start, int count);

    void append(std::string_view text);
    void appendChar(char character);
    void appendTabCode(int column, bool rightAligned);
    /// Inserts as much as there is room for at a position from 1 to length + 1; any other does nothing.
    void insert(std::string_view text, int position);
    void insertChar(char character, int position) { insert({&character, 1}, position); }
    /// Writes the text over the line from a column on, or right-aligned so that it ends just before the column,
    /// padding with spaces. In tab mode it appends a tab code and the text instead.
    void putAtColumn(std::string_view text, int column, bool rightAligned, bool tabMode);

    void remove(int position, int count);
    void trimSpaces(bool leading, bool trailing);
    void tabsToSpaces();
    void toUpper();

    /// Puts the text in place of the first "$". Nothing changes when the result would not fit.
    void substituteDollar(std::string_view text) { substitute('$', text); }
    /// For a message with several slots, whose fillings may themselves hold a "$": mark the slots as zero bytes
    /// first, then fill them one after another with substituteNul().
    void dollarsToNul();
    void substituteNul(std::string_view text) { substitute('\0', text); }

    /// Removes the digits at the end and the spaces before them, but never the first character; answers their value.
    int32_t takeTrailingNumber();
    /// Reduces a menu item's text to its title: no "&" mark, no shortcut.
    void plainMenuText();
    bool containsChar(char character) const { return view().find(character) != std::string_view::npos; }

    /// -1, 0 or 1 by unsigned bytes; a prefix comes first.
    int compare(std::string_view other) const;
    int compareNoCase(std::string_view other) const;
    friend bool operator==(const CountedString& text, std::string_view other) { return text.view() == other; }

private:
    void substitute(char mark, std::string_view text);

    uint8_t m_capacity = kMaxCapacity;
    uint8_t m_length = 0;
    std::array<char, kMaxCapacity + 1> m_text;
};

/// The position of the first occurrence; 0 when there is none or the needle is empty.
int pascalFind(std::string_view needle, std::string_view haystack);
int pascalFindChar(char character, std::string_view text);

/// The position of the first "," or, when there is none, of the first "/".
int listSeparatorPosition(std::string_view text);
bool isListSeparatorAt(int position, std::string_view text);

/// Appends upper-case digits, most significant first; those beyond the fourth repeat the sign.
void appendHexDigits(CountedString& text, int16_t value, int digitCount);
/// Reads pairs of hexadecimal digits while both sides last and answers the bytes written. Stops at anything else.
size_t hexToBytes(MutableBytes destination, std::string_view text);

}  // namespace pardo
