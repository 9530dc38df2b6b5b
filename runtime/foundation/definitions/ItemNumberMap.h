#pragma once

#include <cstdint>
#include <unordered_map>

namespace pardo {

/// Says what becomes of item numbers while definitions are purged, merged or copied between classes.
class ItemNumberMap {
public:
    /// What those who walk over references are to do with the map. The "InGroup" modes concern only the tagged group.
    enum class Mode { Translate, TranslateInGroup, Collect, CollectInGroup, Rewrite };

    explicit ItemNumberMap(Mode mode, int32_t tag = 0) : m_mode(mode), m_tag(tag) {}

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    int32_t tag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }

    /// 0 for a number that is not in the map.
    int32_t lookup(int32_t number) const {
        const auto found = m_numbers.find(number);
        return found == m_numbers.end() ? 0 : found->second;
    }
    void set(int32_t number, int32_t value) { m_numbers[number] = value; }
    /// Sets the value of every number from low to high to 0; the numbers stay in the map.
    void clearValues(int32_t low, int32_t high) {
        for (auto& [number, value] : m_numbers) {
            if (number >= low && number <= high) value = 0;
        }
    }
    /// Every number in the map with its value, in no particular order.
    const std::unordered_map<int32_t, int32_t>& numbers() const { return m_numbers; }

private:
    Mode m_mode;
    int32_t m_tag;
    std::unordered_map<int32_t, int32_t> m_numbers;
};

}  // namespace pardo
