#pragma once

#include <bitset>
#include <initializer_list>
#include <string_view>

namespace pardo {

/// A set of small numbers, held in place: character classes, groups of commands, option masks. It has room for 32
/// members for each of its words. A number outside that range is never a member, and adding it does nothing.
class BitSet {
public:
    static constexpr int kDefaultWords = 8;
    static constexpr int kMaxWords = 16;

    explicit BitSet(int wordCount = kDefaultWords) { init(wordCount); }
    static BitSet make16() { return BitSet(kMaxWords); }
    /// The codes of the text's characters.
    static BitSet fromText(std::string_view text, int wordCount = kDefaultWords);
    /// A negative entry -n adds every number from the one behind the previous entry up to n.
    static BitSet fromList(std::initializer_list<int> entries, int wordCount = kDefaultWords);
    static BitSet wordFromList(std::initializer_list<int> entries) { return fromList(entries, 1); }

    /// Empties the set and gives it another size.
    void init(int wordCount);
    void clear() { m_members.reset(); }

    bool contains(int number) const { return hasRoomFor(number) && m_members[number]; }
    bool isEmpty() const { return m_members.none(); }
    void add(int number) {
        if (hasRoomFor(number)) m_members[number] = true;
    }
    void remove(int number) {
        if (hasRoomFor(number)) m_members[number] = false;
    }

    /// These four concern only the numbers that both sets have room for.
    void unionWith(const BitSet& other) { m_members |= other.m_members & commonRange(other); }
    void subtract(const BitSet& other) { m_members &= ~other.m_members; }
    void intersectWith(const BitSet& other) { m_members &= other.m_members | ~commonRange(other); }
    bool equals(const BitSet& other) const { return ((m_members ^ other.m_members) & commonRange(other)).none(); }

private:
    static constexpr int kBitsPerWord = 32;
    using Members = std::bitset<kMaxWords * kBitsPerWord>;

    bool hasRoomFor(int number) const { return number >= 0 && number < m_limit; }
    Members commonRange(const BitSet& other) const;

    Members m_members;
    int m_limit = 0;
};

}  // namespace pardo
