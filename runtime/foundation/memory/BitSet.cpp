#include "runtime/foundation/memory/BitSet.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pardo {

void BitSet::init(int wordCount) {
    m_limit = std::clamp(wordCount, 0, kMaxWords) * kBitsPerWord;
    clear();
}

BitSet BitSet::fromText(std::string_view text, int wordCount) {
    BitSet set(wordCount);
    for (const char character : text) set.add(static_cast<uint8_t>(character));
    return set;
}

BitSet BitSet::fromList(std::initializer_list<int> entries, int wordCount) {
    BitSet set(wordCount);
    int previous = -1;
    for (const int entry : entries) {
        const int last = std::abs(entry);
        for (int number = entry < 0 ? previous + 1 : last; number <= last; ++number) set.add(number);
        previous = last;
    }
    return set;
}

BitSet::Members BitSet::commonRange(const BitSet& other) const {
    return ~(~Members() << std::min(m_limit, other.m_limit));
}

}  // namespace pardo
