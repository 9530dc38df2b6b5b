/*
 * Turns single-byte text into UTF-16 by a table for the codes 0x80 to 0x9F and by plain widening
 * for the rest.
 */
#include "runtime/desktop/drawing/WindowsText.h"

#include <array>

namespace pardo {
namespace {

constexpr unsigned char kFirstSpecial = 0x80;
constexpr unsigned char kAfterSpecial = 0xA0;

// 0x80 to 0x9F; the open codes stand for themselves.
constexpr std::array<char16_t, kAfterSpecial - kFirstSpecial> kSpecials{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// The cast to unsigned char keeps codes from 0x80 up from turning negative. Code 0x80 takes entry
// 0, the euro sign, while 0xE9 stays 0x00E9. The result has as many units as the text has bytes.
std::u16string toUtf16(std::string_view text) {
    std::u16string wide(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        wide[i] = (code >= kFirstSpecial && code < kAfterSpecial) ? kSpecials[code - kFirstSpecial] : char16_t{code};
    }
    return wide;
}

}  // namespace pardo
