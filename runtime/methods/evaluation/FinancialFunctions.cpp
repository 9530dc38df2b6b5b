/*
 * Solves an annuity for the one term marked with "?" and scrambles text into hexadecimal digits
 * and back. For an annuity, soughtValue finds the marked argument, annuity() brings the terms into
 * range, and solve() picks the formula. The formulas rest on one balance, p * (a - 1) / r * (1 + r
 * * t) + v * a + f = 0 with a = (1 + r)^n, so money paid and money received have opposite signs.
 * The rate is approached step by step, the other terms are computed directly.
 */
#include <cmath>
#include <string>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/values/NumericFunctions.h"
#include "runtime/methods/evaluation/FunctionSupport.h"
#include "runtime/methods/evaluation/Operators.h"

namespace pardo {
namespace {

using calc::kHuge;

enum class Sought { None, Rate, Periods, Payment, PresentValue, FutureValue };
enum class PaymentPart { Whole, Interest, Principal };

constexpr int kArguments = 6;
constexpr double kMostPeriods = 30000;
constexpr int kSecantSteps = 40;
constexpr double kSecantTolerance = 1e-8;
constexpr double kFirstStepFactor = 1.1;
constexpr double kStepShare = 0.1;
constexpr double kLowestRate = -0.999999;

/// An annuity's terms; t is 1 when payments fall at the start of each period.
struct Annuity {
    // The fields follow the order of the arguments, which annuity() relies on: rate, periods,
    // payment, present value, future value, and the period whose interest is wanted.
    double r = 0;
    double n = 0;
    double p = 0;
    double v = 0;
    double f = 0;
    double k = 0;
    double t = 0;

    double growth() const { return power(1 + r, n); }
    // Divides by r, so callers deal with a zero rate first.
    double m() const { return p / r * (1 + r * t); }

    // For r = 0.1, n = 2, p = -100 and v = 0, m() is -1000 and the result is -1000 + 1.21 * 1000 =
    // 210.
    double futureValue() const {
        if (r == 0) return -(v + p * n);
        return r > -1 ? m() - growth() * (m() + v) : 0;
    }
    double presentValue() const {
        if (r == 0) return -(f + p * n);
        return r > -1 ? (m() - f) / growth() - m() : -f * kHuge;
    }
    // The division by n relies on annuity() having raised n to at least 1.
    double payment() const {
        if (r == 0) return -(v + f) / n;
        if (r <= -1) return -f * kHuge;
        const double a = growth();
        const double d = -(a * v + f) / (a - 1);
        return t == 1 ? r * d / (1 + r) : r * d;
    }
    // The interest share of payment k, worked out from payment() and not from p. With r = 0.1, v =
    // 1000, t = 0 and k = 1 it is -100.
    double interest() const {
        const double b = power(1 + r, k - 1);
        return -((b * power(1 + r, t) - 1) * payment() + b * r * v);
    }
    double periods() const {
        double count = 0;
        if (r == 0) {
            count = p == 0 ? -(v + f) * kHuge : -(v + f) / p;
        } else if (r > -1) {
            const double w = m() + v;
            count = w == 0 ? (m() - f) * kHuge : naturalLog((m() - f) / w) / naturalLog(1 + r);
        }
        // Periods are whole, and a negative count becomes 0.
        return count < 0 ? 0 : std::round(count);
    }
    // The balance at a trial rate x, which is zero at the rate sought. Rates of 0 and of -1 or
    // less have their own results, as the general formula divides by x and raises 1 + x to a
    // power.
    double residual(double x) const {
        if (x <= -1) return t == 0 ? f + p : f;
        if (x == 0) return p * n + v + f;
        const double a = power(1 + x, n);
        return p * (a - 1) / x * (1 + x * t) + v * a + f;
    }
    double rate() const {
        double rate = settings().rateGuess;
        double previous = kFirstStepFactor * rate;
        for (int step = 0; step < kSecantSteps; ++step) {
            // The second point lies a tenth of the way back to the previous rate: from 0.1 and
            // 0.11 it is 0.101.
            const double x1 = rate + (previous - rate) * kStepShare;
            previous = rate;
            const double g = residual(rate);
            const double g1 = residual(x1);
            // Takes the zero of the line through both points; equal residuals would divide by
            // zero, so the midpoint is used instead.
            rate = g1 == g ? (rate + x1) / 2 : rate - g * (rate - x1) / (g - g1);
            if (rate <= -1) rate = kLowestRate;
            if (std::fabs(rate - previous) < kSecantTolerance) break;
        }
        return rate;
    }
};

/// The sought value is the last of the first five arguments that is text starting with "?".
Sought soughtValue(FunctionCall& call, PaymentPart& part) {
    Sought sought = Sought::None;
    constexpr Sought kOrder[] = {Sought::Rate, Sought::Periods, Sought::Payment, Sought::PresentValue,
                                 Sought::FutureValue};
    for (int i = 0; i < kArguments - 1; ++i) {
        const Value& argument = call.argument(i + 1);
        if (argument.type() != DataType::Character) continue;
        CountedString scratch;
        const std::string_view text = argument.peekText(scratch);
        if (!text.starts_with('?')) continue;
        sought = kOrder[i];
        if (sought == Sought::Payment)
            part = text.starts_with("???")  ? PaymentPart::Principal
                   : text.starts_with("??") ? PaymentPart::Interest
                                            : PaymentPart::Whole;
    }
    return sought;
}

double solve(const Annuity& terms, Sought sought, PaymentPart part) {
    switch (sought) {
        case Sought::FutureValue: return terms.futureValue();
        case Sought::PresentValue: return terms.presentValue();
        case Sought::Periods: return terms.periods();
        case Sought::Rate: return terms.rate();
        case Sought::Payment:
            if (part == PaymentPart::Whole || terms.r <= -1 || terms.r == 0) return terms.payment();
            // The principal is what the interest leaves of the payment, so the two shares add up
            // to the whole.
            return part == PaymentPart::Interest ? terms.interest() : terms.payment() - terms.interest();
        default: return 0;
    }
}

constexpr int kHexBase = 16;
constexpr uint8_t kByteMask = 0xff;

// Capital letters count as no digit, in keeping with the small letters that scrambleText writes.
int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

}  // namespace

void annuity(FunctionCall& call) {
    PaymentPart part = PaymentPart::Whole;
    const Sought sought = soughtValue(call, part);
    double numbers[kArguments] = {};
    for (int i = 0; i < kArguments; ++i) numbers[i] = call.argument(i + 1).getNumber();
    Annuity terms{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], 0};
    terms.t = call.entry.code == 78 ? 1 : 0;
    terms.n = std::round(std::clamp(terms.n, 1.0, kMostPeriods));
    // Must follow the rounding of n, its upper limit: with n = 12, a k of 20 becomes 12.
    terms.k = std::min(std::round(std::max(terms.k, 1.0)), terms.n);
    call.result().setNumber(calc::clampHuge(solve(terms, sought, part)));
}

// Adds the key's bytes in rotation, modulo 256, and writes two digits for each byte: "A" (65) with
// key "B" (66) gives 131, written "83". An empty key gives an empty text, as do an odd length or a
// wrong digit on the way back.
std::string scrambleText(std::string_view text, std::string_view key, bool forward) {
    std::string out;
    if (key.empty()) return out;
    constexpr std::string_view kDigits = "0123456789abcdef";
    if (forward) {
        out.reserve(text.size() * 2);
        for (size_t i = 0; i < text.size(); ++i) {
            const auto shifted = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) + key[i % key.size()]);
            out += kDigits[shifted / kHexBase];
            out += kDigits[shifted % kHexBase];
        }
        return out;
    }
    if (text.size() % 2 != 0) return out;
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return {};
        // The mask wraps a negative difference round: 0x10 - 0x20 gives 0xf0.
        const int byte = (high * kHexBase + low - static_cast<uint8_t>(key[i % key.size()])) & kByteMask;
        out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace pardo
