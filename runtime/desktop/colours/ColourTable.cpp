#include "runtime/desktop/colours/ColourTable.h"

#include <limits>
#include <optional>
#include <string_view>

#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kFirstColourText{23950};
constexpr int kColourTextCount = 32;
constexpr int kColoursPerText = 8;
constexpr size_t kDigitsPerColour = 6;

/// Only digits and capitals count, as the texts are written.
std::optional<uint8_t> hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return static_cast<uint8_t>(digit - '0');
    if (digit >= 'A' && digit <= 'F') return static_cast<uint8_t>(digit - 'A' + 10);
    return std::nullopt;
}

uint8_t hexByte(std::string_view digits) {
    return static_cast<uint8_t>(hexDigit(digits[0]).value_or(0) * 16 + hexDigit(digits[1]).value_or(0));
}

Rgb colourOfDigits(std::string_view digits) {
    return makeRgb(hexByte(digits.substr(0, 2)), hexByte(digits.substr(2, 2)), hexByte(digits.substr(4, 2)));
}

int squaredDistance(Rgb first, Rgb second) {
    const auto square = [](int a, int b) { return (a - b) * (a - b); };
    return square(redOf(first), redOf(second)) + square(greenOf(first), greenOf(second)) +
           square(blueOf(first), blueOf(second));
}

constexpr Rgb kConstantColours[] = {
    makeRgb(0, 0, 0),
    makeRgb(0, 0, 128),
    makeRgb(0, 128, 0),
    makeRgb(0, 128, 128),
    makeRgb(128, 0, 0),
    makeRgb(128, 0, 128),
    makeRgb(128, 128, 0),
    makeRgb(128, 128, 128),
    makeRgb(0, 0, 255),
    makeRgb(0, 255, 0),
    makeRgb(0, 255, 255),
    makeRgb(255, 0, 0),
    makeRgb(255, 0, 255),
    makeRgb(255, 255, 0),
    makeRgb(192, 192, 192),
    makeRgb(255, 255, 255),
    kNoRgb,
};

}  // namespace

ColourTable ColourTable::fromTexts() {
    ColourTable table;
    for (int text = 0; text < kColourTextCount; ++text) {
        const std::string_view digits = resourceText(kFirstColourText + text);
        for (int colour = 0; colour < kColoursPerText; ++colour) {
            const size_t offset = colour * kDigitsPerColour;
            if (offset + kDigitsPerColour > digits.size()) break;
            table.m_entries[text * kColoursPerText + colour] = colourOfDigits(digits.substr(offset, kDigitsPerColour));
        }
    }
    return table;
}

int ColourTable::nearestColourIndex(Rgb colour) const {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < kSize; ++index) {
        if (m_entries[index] == colour) return index;
        const int distance = squaredDistance(m_entries[index], colour);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

int ColourTable::highestEqualIndex(Rgb colour) const {
    for (int index = kSize - 1; index >= 0; --index) {
        if (m_entries[index] == colour) return index;
    }
    return -1;
}

const ColourTable& colourTable() {
    static const ColourTable table = ColourTable::fromTexts();
    return table;
}

Rgb colourConstantRgb(int constant) {
    if (constant < kFirstColourConstant || constant > kNoColourConstant) return makeRgb(0, 0, 0);
    return kConstantColours[constant - kFirstColourConstant];
}

int displayColourClass(int bitsPerPixel) {
    constexpr int kMonochromeDepth = 1;
    constexpr int kSixteenColourDepth = 4;
    if (bitsPerPixel == kMonochromeDepth) return 1;
    return bitsPerPixel == kSixteenColourDepth ? 2 : 3;
}

}  // namespace pardo
