#include "runtime/foundation/values/NumericFunctions.h"

#include <algorithm>
#include <cmath>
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
        case Remainder: return y == 0 ? 0 : std::fmod(x, y);
        case Factorial: return factorial(x);
    }
    return x;
}

}  // namespace pardo
