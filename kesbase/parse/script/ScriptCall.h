#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/script/ScriptValue.h"

class CKesScript;

namespace kes {

/// Thrown by a native function to end the running script; no script can catch it. The engine reports the text
/// as its script error, unless it is empty.
class KES_API ScriptFailure : public std::runtime_error {
public:
    explicit ScriptFailure(const KesString& text = {}) : std::runtime_error(text.toUtf8()) {}
};

/// One call from a script to a native function: its arguments and its result, which starts out undefined.
/// Arguments count from 0, and one that was not given is undefined. Conversions may run script code, and throw
/// ScriptFailure when that fails. Valid only during the call, on the engine's thread.
class KES_API ScriptCall {
public:
    enum class Type { Undefined, Null, Integer, Number, Object, Other };

    virtual CKesScript& engine() const = 0;

    virtual size_t count() const = 0;
    /// Integer is a whole number that fits 32 bits; Number is any other.
    virtual Type type(size_t index) const = 0;
    /// The argument converted to a string, valid until the next conversion.
    virtual std::u16string_view units(size_t index) = 0;
    /// The argument converted to a number.
    virtual double number(size_t index) = 0;
    /// The native side of an argument, or of the object that the function was called on; null when it has none.
    virtual std::shared_ptr<ScriptObject> object(size_t index) const = 0;
    virtual ScriptObject* self() const = 0;

    virtual void setResult(const ScriptValue& value) = 0;
    /// A string result without a KesString in between.
    virtual void setResultText(std::u16string_view text) = 0;
    /// The result becomes that of a global script function.
    virtual void setResultOfCall(const KesString& function, const ScriptValue::Array& arguments) = 0;

    /// Records a script error at the calling line and lets the script go on.
    virtual void report(const KesString& message) = 0;

    bool isNull(size_t index) const { return type(index) == Type::Null; }
    bool isNumber(size_t index) const { return type(index) == Type::Integer || type(index) == Type::Number; }
    KesString text(size_t index) { return units(index); }
    /// The argument's text, or `fallback` when it was not given.
    KesString text(size_t index, const KesString& fallback) { return index < count() ? text(index) : fallback; }
    /// The decimal integer that the argument's text begins with, or 0.
    int64_t leadingInteger(size_t index);

    /// Fail with "Parameter %d must be an integer (%s)." unless the argument is an integer, or any number.
    int32_t requireInteger(size_t index);
    double requireNumber(size_t index);

    /// The native side of the object that the function was called on; fails when it is of another class.
    template <class Native>
    Native& selfAs() const {
        auto* native = dynamic_cast<Native*>(self());
        if (!native) throw ScriptFailure("The object does not support this operation.");
        return *native;
    }

protected:
    ScriptCall() = default;
    ~ScriptCall() = default;

private:
    [[noreturn]] void failAsNoInteger(size_t index);
};

}  // namespace kes
