#pragma once

#include <cstdint>

#include "externals/framework/Framework.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"

/// The views through which handlers reach their parameters and results. Parameter k counts from 1: field 210 + k of a
/// command, or the function parameter of that number.
namespace kes::ext {

inline int16_t parameterField(unsigned k) {
    return static_cast<int16_t>(external::field::kParameterCount + k);
}

/// Views of the running command's parameters.
struct CommandParameters {
    RuntimeCallback cb;

    unsigned count() const { return KesCBWrapper::parameterCount(cb); }
    /// Code 1011 when fewer were passed.
    void require(unsigned required) const { KesCBWrapper::checkParameterCount(required, cb, kParameterCountCode); }
    KesCBString text(unsigned k) const { return KesCBString(parameterField(k), cb); }
    /// A copy of the text, which outlives the view that read it.
    KesString textValue(unsigned k) const { return text(k).getValue(); }
    KesCBShort shortNumber(unsigned k) const { return KesCBShort(parameterField(k), cb); }
    KesCBLong longNumber(unsigned k) const { return KesCBLong(parameterField(k), cb); }
    KesCBList list(unsigned k) const { return KesCBList(parameterField(k), cb); }
};

/// Views of the running function's parameters and of its result.
struct FunctionParameters {
    RuntimeCallback cb;

    unsigned count() const { return KesCBWrapper::parameterFCount(cb); }
    void require(unsigned required) const { KesCBWrapper::checkParameterFCount(required, cb, kParameterCountCode); }
    KesCBString text(unsigned k) const { return KesCBString(parameterField(k), cb, true); }
    /// A copy of the text, which outlives the view that read it.
    KesString textValue(unsigned k) const { return text(k).getValue(); }
    KesCBShort shortNumber(unsigned k) const { return KesCBShort(parameterField(k), cb, true); }
    KesCBLong longNumber(unsigned k) const { return KesCBLong(parameterField(k), cb, true); }
    KesCBList list(unsigned k) const { return KesCBList(parameterField(k), cb, true); }
    /// Field 202, which the function's value is written to.
    KesCBString result() const { return KesCBString(external::field::kResult, cb); }
};

}  // namespace kes::ext
