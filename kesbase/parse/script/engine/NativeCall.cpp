/*
 * Runs the body of a native function for a script and reads the script's arguments for it.
 * Whatever the body throws ends in reportCurrentException(), so no C++ exception unwinds through
 * the engine's frames. An argument beyond the given count reads as undefined, so the readers need
 * no range check.
 */
#include "kesbase/parse/script/engine/NativeCall.h"

#include <mozilla/FloatingPoint.h>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"

namespace kes {

bool NativeCall::run(const ScriptFunction& function) noexcept {
    try {
        // With least 1 and most 2, a call with 3 arguments is reported and yields null; the script
        // goes on unless the arity is strict.
        if (count() < function.arity.least || count() > function.arity.most) {
            m_arguments.rval().setNull();
            report("Wrong number of parameters");
            return !function.arity.strict;
        }
        // The result's place still holds the callee, which a body that sets no result would
        // otherwise return.
        m_arguments.rval().setUndefined();
        function.body(*this);
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

void NativeCall::reportCurrentException() {
    try {
        throw;
    } catch (const ScriptFailure& failure) {
        // An empty message ends the script without a report.
        if (*failure.what() != '\0') report(KesString::fromUtf8(failure.what()));
    } catch (const Exception& failure) {
        report(failure.text());
    } catch (const std::system_error& failure) {
        report(KesString::fromUtf8(failure.what()));
    } catch (...) {
        reportUnknownError();
        report("Internal Exception.");
    }
}

ScriptCall::Type NativeCall::type(size_t index) const {
    const JS::HandleValue value = argument(index);
    if (value.isInt32()) return Type::Integer;
    // A whole number may be held as a double: 3.0 counts as Integer, 3.5 as Number.
    if (int32_t whole = 0; value.isDouble())
        return mozilla::NumberEqualsInt32(value.toDouble(), &whole) ? Type::Integer : Type::Number;
    if (value.isNull()) return Type::Null;
    if (value.isUndefined()) return Type::Undefined;
    return value.isObject() ? Type::Object : Type::Other;
}

double NativeCall::number(size_t index) {
    double value = 0;
    checked(JS::ToNumber(m_context, argument(index), &value));
    return value;
}

std::shared_ptr<ScriptObject> NativeCall::object(size_t index) const {
    const auto* native = ScriptBridge::nativeOf(argument(index));
    return native ? *native : nullptr;
}

ScriptObject* NativeCall::self() const {
    const auto* native = ScriptBridge::nativeOf(m_arguments.thisv());
    return native ? native->get() : nullptr;
}

}  // namespace kes
