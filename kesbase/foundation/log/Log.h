#pragma once

/// Logging in one line, from any thread, with or without an application instance:
///
///     KES_LOG_WARN("Table '%s' has %d rows", name, rows);
///     setError(KES_LOG_ERROR("Cannot open '%s'.", path));  // answers the filled text and a line feed
///     KES_TRACE(3, "Row: %s", dump(row));                  // dump() runs only at trace level 3 and above
///     KES_TRACE_CALL();                                    // "Class::operation()" ... "Class::operation() - exit"
///     KES_TRACE_CALL("'%s', %s", host, port);              // "Class::operation('db1', 5432)" ...
///
/// "%s", "%c", "%d" and "%x" all take the next of at most five arguments: a KesString, a CKesVariant, any
/// standard or C string, a number, an enumerator or a pointer. Nothing is ever passed to printf.
///
/// Entries carry the code 15 and the module KES_MODULE, which is "KesBase" unless the CMakeLists.txt at the
/// top of a module's folder says: add_compile_definitions(KES_MODULE="TessNode")

#include "kesbase/foundation/log/CKesLog.h"
#include "kesbase/foundation/log/CallTrace.h"

namespace kes {

/// Whether entries of the trace level 1 to 5 are wanted.
inline bool isTracing(int level) {
    return CKesLog::sTraceLevel.load(std::memory_order_relaxed) >= level;
}

/// Writes an entry to the process log; see CKesLog::message.
template <class... Arguments>
KesString writeLog(const LogSite& site, const CKesVariant& text, const Arguments&... arguments) {
    static_assert(sizeof...(Arguments) <= CKesLogMessage::kArgumentCount, "a log entry has at most five arguments");
    return globalLog().message(site, text, {CKesVariant(arguments)...});
}

/// For the catch site of an exception of unknown kind: when CKesLog::sAllowFatalDialog is 1, logs the advice to
/// restart the application as an error.
KES_API void reportUnknownError();

}  // namespace kes

/// KES_LOG(type, code, text, arguments...): an entry with a level and a code of the caller's choice.
#define KES_LOG(type, code, ...) ::kes::writeLog(KES_LOG_SITE(type, code), __VA_ARGS__)

#define KES_LOG_FATAL(...) KES_LOG(eLogType::Fatal, ::kes::kLibraryCode, __VA_ARGS__)
#define KES_LOG_ERROR(...) KES_LOG(eLogType::Error, ::kes::kLibraryCode, __VA_ARGS__)
#define KES_LOG_WARN(...) KES_LOG(eLogType::Warn, ::kes::kLibraryCode, __VA_ARGS__)
#define KES_LOG_INFO(...) KES_LOG(eLogType::Info, ::kes::kLibraryCode, __VA_ARGS__)
#define KES_LOG_PROF(...) KES_LOG(eLogType::Prof, ::kes::kLibraryCode, __VA_ARGS__)

/// KES_TRACE(level, text, arguments...): below that trace level it is one branch and evaluates nothing.
#define KES_TRACE(level, ...) \
    (::kes::isTracing(level) ? void(KES_LOG(::kes::traceType(level), ::kes::kLibraryCode, __VA_ARGS__)) : void())

/// KES_TRACE_CALL_AT(level[, format, arguments...]): entry and exit trace of the enclosing function; once per scope.
#define KES_TRACE_CALL_AT(level, ...)                                                                         \
    ::kes::CallTrace kesCallTrace;                                                                            \
    (::kes::isTracing(level) ? kesCallTrace.enter(KES_LOG_SITE(::kes::traceType(level), ::kes::kLibraryCode), \
                                                  __PRETTY_FUNCTION__ __VA_OPT__(, ) __VA_ARGS__)             \
                             : void())

/// KES_TRACE_CALL([format, arguments...]): the same at trace level 1.
#define KES_TRACE_CALL(...) KES_TRACE_CALL_AT(1, __VA_ARGS__)
