#include "runtime/foundation/values/NumericFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "runtime/foundation/text/NumberText.h"

namespace pardo {
namespace {

constexpr double kNoLogarithm = -1e100;
constexpr double kPercent = 100;
constexpr int kLargestFactorial = 100;

double angle(double x, double y) {
    if (y == 0) return 0;
    const double principal = std::atan(x / y);
    if (x > 0 && principal < 0) return principal + std::numbers::pi;
    return x <= 0 && principal > 0 ? principal - std::numbers::pi : principal;
}

double factorial(double x) {
    double product = 1;
    for (int factor = 2; factor <= std::min(roundToInt32(x), kLargestFactorial); ++factor) product *= factor;
    return product;
}

/// Whether a remainder of the two may use the narrower division, which the processor does in fewer cycles.
bool fitsNarrowDivision(int64_t x, int64_t y) {
    const auto fits = [](int64_t n) { return n > INT32_MIN && n <= INT32_MAX; };
    return fits(x) && fits(y);
}

/// fmod(), which gives the remainder of whole numbers, loop counters among them, exactly: the processor's integer
/// remainder gives the same, the sign of a zero included, at a fraction of the cost.
double remainderOf(double x, double y) {
    constexpr double kExactWholeNumbers = 0x1p53;
    if (y == 0) return 0;
    // Within that range a whole number survives the trip through an integer, which costs less than trunc().
    if (!(std::fabs(x) < kExactWholeNumbers && std::fabs(y) < kExactWholeNumbers)) return std::fmod(x, y);
    const auto wholeX = static_cast<int64_t>(x);
    const auto wholeY = static_cast<int64_t>(y);
    if (static_cast<double>(wholeX) != x || static_cast<double>(wholeY) != y) return std::fmod(x, y);
    const auto rest = static_cast<double>(fitsNarrowDivision(wholeX, wholeY)
                                              ? static_cast<int32_t>(wholeX) % static_cast<int32_t>(wholeY)
                                              : wholeX % wholeY);
    return rest == 0 ? std::copysign(0.0, x) : rest;
}

}  // namespace

double power(double x, double y) {
    return std::pow(x, y);
}

double naturalLog(double x) {
    return std::log(x);
}

double numericFunction(NumericFunction function, double x, double y) {
    using enum NumericFunction;
    switch (function) {
        case Power: return x < 0 && y != std::trunc(y) ? 0 : power(x, y);
        case SquareRoot: return std::sqrt(std::fabs(x));
        case Growth: return power(x / kPercent + 1, y);
        case Exponential: return std::exp(x);
        case NaturalLog: return x <= 0 ? kNoLogarithm : naturalLog(x);
        case Log10: return x <= 0 ? kNoLogarithm : std::log10(x);
        case Sine: return std::sin(x);
        case Cosine: return std::cos(x);
        case Tangent: return std::tan(x);
        case ArcSine: return std::fabs(x) > 1 ? 0 : std::asin(x);
        case ArcCosine: return std::fabs(x) > 1 ? 0 : std::acos(x);
        case ArcTangent: return std::atan(x);
        case Angle: return angle(x, y);
        case Remainder: return remainderOf(x, y);
        case Factorial: return factorial(x);
    }
    return x;
}

}  // namespace pardo
