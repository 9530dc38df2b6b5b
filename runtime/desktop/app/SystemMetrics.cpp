#include "runtime/desktop/app/SystemMetrics.h"

#include "runtime/desktop/colours/ColourTable.h"

namespace pardo {
namespace {

constexpr Rgb kStandardScheme[kSystemColourCount] = {
    makeRgb(192, 192, 192), makeRgb(0, 128, 128),   makeRgb(0, 0, 128),     makeRgb(128, 128, 128),
    makeRgb(192, 192, 192), makeRgb(255, 255, 255), makeRgb(0, 0, 0),       makeRgb(0, 0, 0),
    makeRgb(0, 0, 0),       makeRgb(255, 255, 255), makeRgb(192, 192, 192), makeRgb(192, 192, 192),
    makeRgb(128, 128, 128), makeRgb(0, 0, 128),     makeRgb(255, 255, 255), makeRgb(192, 192, 192),
    makeRgb(128, 128, 128), makeRgb(128, 128, 128), makeRgb(0, 0, 0),       makeRgb(192, 192, 192),
    makeRgb(255, 255, 255), makeRgb(0, 0, 0),       makeRgb(223, 223, 223), makeRgb(0, 0, 0),
    makeRgb(255, 255, 225),
};

}  // namespace

Rgb systemColour(int number) {
    return number >= 0 && number < kSystemColourCount ? kStandardScheme[number] : kNoRgb;
}

const ScreenMetrics& screenMetrics() {
    static const ScreenMetrics metrics;
    return metrics;
}

}  // namespace pardo
