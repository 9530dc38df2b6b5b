#include "runtime/widgets/attributes/Measurement.h"

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/NumberText.h"

namespace pardo {

namespace {

constexpr double kThousandths = 1000;
/// Hundredths of a centimetre in an inch.
constexpr double kCentimetreHundredths = 254;
constexpr double kHundred = 100;
/// What keeps a length that lies a hair below a half from rounding down.
constexpr double kRoundingNudge = 1e-12;

}  // namespace

bool userUnitsToInternal(double length, int32_t& internal) {
    double thousandths = length * kThousandths;
    if (settings().metric) thousandths = thousandths * kHundred / kCentimetreHundredths;
    if (thousandths < 0 || thousandths > kLongestLength) {
        internal = -1;
        return false;
    }
    internal = roundToInt32(thousandths);
    return true;
}

double internalToUserUnits(int32_t internal) {
    double length = internal;
    if (settings().metric) length = roundToInt32(internal * kCentimetreHundredths / kHundred + kRoundingNudge);
    return roundToDecimals(length / kThousandths, kLengthDecimals);
}

}  // namespace pardo
