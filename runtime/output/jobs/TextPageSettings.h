#pragma once

#include <cstdint>

namespace pardo {

/// How the output file and the port lay out pages, as one stored word: bits 0-9 lines per page (0 for one endless
/// page), bit 10 a form feed at each page end, bits 16-31 the line width (0 for the widest line).
struct TextPageSettings {
    static constexpr int16_t kWidestLine = 301;

    int16_t linesPerPage = 0;
    bool formFeed = false;
    int16_t lineWidth = kWidestLine;

    static TextPageSettings fromWord(uint32_t word) {
        constexpr uint32_t kLinesMask = 0x3FF;
        constexpr uint32_t kFormFeedBit = 1u << 10;
        constexpr int kWidthShift = 16;
        const uint32_t width = word >> kWidthShift;
        return {static_cast<int16_t>(word & kLinesMask), (word & kFormFeedBit) != 0,
                width == 0 ? kWidestLine : static_cast<int16_t>(width)};
    }
};

}  // namespace pardo
