#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace test {

/// The bytes with one to eight of them changed, at places and to values that the seed picks: the same seed gives the
/// same damage on every machine.
inline std::string damagedBySeed(std::string bytes, uint32_t seed) {
    constexpr int kMostBytesChanged = 8;
    std::mt19937 random(seed);
    const int changes = std::uniform_int_distribution<int>(1, kMostBytesChanged)(random);
    std::uniform_int_distribution<size_t> place(0, bytes.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int change = 0; change < changes; ++change) bytes[place(random)] = static_cast<char>(byte(random));
    return bytes;
}

/// A text damaged as a careless hand or a hostile one damages it, one to four times as the seed picks: a byte
/// changed, a line dropped, doubled or moved a level in or out, a number made one that no field can hold, or a
/// character that the text gives a meaning put somewhere. The same seed gives the same text on every machine.
inline std::string damagedTextBySeed(std::string text, uint32_t seed) {
    constexpr int kMostChanges = 4;
    constexpr std::string_view kNumbers[] = {
        "0",     "-1",         "32767",      "32768",       "-32769",
        "65536", "2147483647", "2147483648", "-2147483649", "99999999999999999999999",
        "1e308", "0x"};
    constexpr std::string_view kMarks[] = {
        "|", "\"", "\\", "&", "{",  "}",    "[",   "]", "(", ")", "\t", "\r", std::string_view("\0", 1),
        "$", "'",  "#",  ",", ";;", "\xff", "\xc3"};
    constexpr std::string_view kIndent = "    ";
    std::mt19937 random(seed);
    const auto pick = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
    const auto lineStart = [&](size_t at) { return at == 0 ? 0 : text.rfind('\n', at - 1) + 1; };
    const auto lineEnd = [&](size_t at) { return std::min(text.find('\n', at), text.size()); };
    const int changes = std::uniform_int_distribution<int>(1, kMostChanges)(random);
    for (int change = 0; change < changes && !text.empty(); ++change) {
        const size_t at = pick(text.size());
        const size_t start = lineStart(at);
        const size_t end = lineEnd(at);
        switch (pick(7)) {
            case 0: text[at] = static_cast<char>(pick(256)); break;
            case 1: text.erase(start, std::min(end + 1, text.size()) - start); break;
            case 2: text.insert(start, text.substr(start, end - start) + '\n'); break;
            case 3: text.insert(start, kIndent); break;
            case 4:
                if (text.compare(start, kIndent.size(), kIndent) == 0) text.erase(start, kIndent.size());
                break;
            case 5: {
                // The digits around the place, or the place itself when it has none, become the number.
                size_t first = at;
                size_t last = at;
                while (first > start && std::isdigit(static_cast<unsigned char>(text[first - 1]))) --first;
                while (last < end && std::isdigit(static_cast<unsigned char>(text[last]))) ++last;
                text.replace(first, last - first, kNumbers[pick(std::size(kNumbers))]);
                break;
            }
            default: text.insert(at, kMarks[pick(std::size(kMarks))]); break;
        }
    }
    return text;
}

/// The seeds of a drill: from 0, as many as it runs by default, and then those that once found a fault, so that the
/// fault stays mended. QUELVANE_SEEDS=FIRST:COUNT runs others in place of the first, and more of them, without a
/// change to the test.
inline std::vector<uint32_t> drillSeeds(uint32_t defaultCount, std::initializer_list<uint32_t> foundFaults = {}) {
    uint32_t first = 0;
    uint32_t count = defaultCount;
    if (const char* given = std::getenv("QUELVANE_SEEDS")) {
        const std::string_view text(given);
        const size_t colon = std::min(text.find(':'), text.size());
        std::from_chars(text.data(), text.data() + colon, first);
        if (colon < text.size()) std::from_chars(text.data() + colon + 1, text.data() + text.size(), count);
    }
    std::vector<uint32_t> seeds(count);
    std::iota(seeds.begin(), seeds.end(), first);
    seeds.insert(seeds.end(), foundFaults);
    return seeds;
}

}  // namespace test
